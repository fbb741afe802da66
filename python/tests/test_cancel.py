"""Ctrl-C stops a long computation promptly with KeyboardInterrupt, leaves no thread of
the computation behind, and the module goes on working."""

import _thread
import os
import signal
import threading
import time

import numpy as np
import pytest

import ecc

# A cycle this long keeps every method busy for tens of seconds (every vertex is measured
# by a search of its own), far longer than the interrupt takes to come.
RING = 50000
SIGNAL_AFTER = 0.3
# What "promptly" allows beyond the signal's time: the engine looks for a stop after
# every search, and the waiting side for the signal every 50 ms.
ALLOWED = 2.0


def ring():
    v = np.arange(RING)
    return np.stack([v, (v + 1) % RING], axis=1)


def native_threads():
    return len(os.listdir("/proc/self/task")) if os.path.isdir("/proc/self/task") else None


def native_threads_once_settled(expected, wait=2.0):
    """The count of system threads, given a moment to come back to expected: a joined
    Python thread (the timer's) ends its own system thread a little after join returns,
    which on a busy 2-core machine was seen as one thread too many."""
    deadline = time.monotonic() + wait
    while native_threads() != expected and time.monotonic() < deadline:
        time.sleep(0.01)
    return native_threads()


def send_sigint():
    os.kill(os.getpid(), signal.SIGINT)


@pytest.fixture(autouse=True)
def sigint_raises():
    """Python's own Ctrl-C handler for the test. A runner started in the background of a
    script (`cmd &`) hands its processes SIGINT ignored, and Python then neither raises
    KeyboardInterrupt nor lets interrupt_main through: every test here failed so."""
    if threading.current_thread() is not threading.main_thread():
        yield
        return
    previous = signal.signal(signal.SIGINT, signal.default_int_handler)
    try:
        yield
    finally:
        signal.signal(signal.SIGINT, previous)


@pytest.mark.skipif(threading.current_thread() is not threading.main_thread(), reason="signals go to the main thread")
@pytest.mark.parametrize("interrupt", [send_sigint, _thread.interrupt_main], ids=["SIGINT", "interrupt_main"])
@pytest.mark.parametrize("method,threads", [("auto", 1), ("groups", 1), ("bounds", 4), ("auto", 0)])
def test_interrupt_stops_computation(interrupt, method, threads):
    graph = ecc.Graph.from_edges(ring())
    before = native_threads()
    timer = threading.Timer(SIGNAL_AFTER, interrupt)
    start = time.monotonic()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            ecc.compute(graph, method=method, threads=threads)
        took = time.monotonic() - start
    finally:
        timer.cancel()
        timer.join()
    assert took < SIGNAL_AFTER + ALLOWED, f"stopped {took:.2f} s after the start"
    assert native_threads_once_settled(before) == before
    # The graph and the module are as good as before.
    assert ecc.compute(ecc.Graph.from_edges(ring()[:100])).diameter == 100
    assert graph.vertex_count == RING


def test_interrupt_while_converting_a_graph_object():
    nx = pytest.importorskip("networkx")
    G = nx.cycle_graph(RING)
    timer = threading.Timer(SIGNAL_AFTER, send_sigint)
    start = time.monotonic()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            ecc.eccentricity(G)
        took = time.monotonic() - start
    finally:
        timer.cancel()
        timer.join()
    assert took < SIGNAL_AFTER + ALLOWED
    assert G.number_of_edges() == RING


def test_other_threads_compute_to_the_end():
    # Signals reach the main thread only: a computation on another thread is not stopped
    # by one, and it runs while the main thread waits.
    results = []
    worker = threading.Thread(target=lambda: results.append(ecc.compute(ring()[:3000])))
    worker.start()
    worker.join()
    assert results[0].diameter == 3000
