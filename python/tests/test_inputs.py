"""Every form edges may take gives the same eccentricities, and the caller's objects
come back as they were given."""

import copy
import sys

import networkx as nx
import numpy as np
import pytest

import ecc
import families

EDGES = np.array([[0, 1], [1, 2], [2, 3], [5, 6], [3, 3], [1, 0]])
EXPECTED = [3, 2, 2, 3, 0, 1, 1]  # vertex 4 named by no pair

INTEGER_DTYPES = [np.int8, np.int16, np.int32, np.int64, np.uint8, np.uint16, np.uint32, np.uint64,
                  np.intc, np.longlong, ">i4", "<i8", ">u8"]


@pytest.mark.parametrize("dtype", INTEGER_DTYPES, ids=str)
def test_any_integer_dtype(dtype):
    assert ecc.eccentricity(EDGES.astype(dtype)).tolist() == EXPECTED


@pytest.mark.parametrize("layout", ["c", "fortran", "transposed_view", "strided_view", "columns_of_wider",
                                    "reversed_rows", "swapped_columns", "read_only"])
def test_any_memory_layout(layout):
    arrays = {
        "c": lambda: np.ascontiguousarray(EDGES),
        "fortran": lambda: np.asfortranarray(EDGES),
        "transposed_view": lambda: np.ascontiguousarray(EDGES.T).T,
        "strided_view": lambda: np.repeat(EDGES, 2, axis=0)[::2],
        "columns_of_wider": lambda: np.concatenate([EDGES, EDGES[:, :1]], axis=1)[:, :2],
        "reversed_rows": lambda: EDGES.astype(np.int32)[::-1],
        "swapped_columns": lambda: EDGES[:, ::-1],
        "read_only": lambda: np.broadcast_to(EDGES, (2,) + EDGES.shape)[1],
    }
    assert ecc.eccentricity(arrays[layout]()).tolist() == EXPECTED


@pytest.mark.parametrize("form", ["list_of_tuples", "list_of_lists", "tuple_of_tuples", "generator",
                                  "numpy_scalars", "flat_ends", "flat_list", "graph"])
def test_any_sequence_of_pairs(form):
    pairs = [tuple(p) for p in EDGES.tolist()]
    given = {
        "list_of_tuples": lambda: pairs,
        "list_of_lists": lambda: [list(p) for p in pairs],
        "tuple_of_tuples": lambda: tuple(pairs),
        "generator": lambda: (p for p in pairs),
        "numpy_scalars": lambda: [(np.int16(u), np.uint32(v)) for u, v in pairs],
        "flat_ends": lambda: EDGES.ravel(),
        "flat_list": lambda: EDGES.ravel().tolist(),
        "graph": lambda: ecc.Graph.from_edges(EDGES),
    }[form]()
    assert ecc.eccentricity(given).tolist() == EXPECTED


def test_pandas_frame_of_two_columns():
    pd = pytest.importorskip("pandas")
    frame = pd.DataFrame({"source": EDGES[:, 0], "target": EDGES[:, 1]})
    assert ecc.eccentricity(frame).tolist() == EXPECTED
    assert ecc.eccentricity(frame[["source", "target"]].to_numpy()).tolist() == EXPECTED


def test_n_adds_trailing_isolated_vertices():
    assert ecc.eccentricity(EDGES, n=10).tolist() == EXPECTED + [0, 0, 0]
    assert ecc.eccentricity(EDGES, n=np.int64(7)).tolist() == EXPECTED
    assert ecc.eccentricity([], n=3).tolist() == [0, 0, 0]
    assert ecc.eccentricity(np.empty((0, 2), dtype=np.uint8)).tolist() == []


def test_empty_graph():
    r = ecc.compute([])
    assert r.eccentricity.tolist() == [] and (r.radius, r.diameter, r.vertex_count, r.edge_count) == (0, 0, 0, 0)
    assert ecc.eccentricity(nx.Graph()) == {}


def test_result_carries_everything():
    r = ecc.compute(EDGES, n=8)
    assert (r.radius, r.diameter, r.vertex_count, r.edge_count) == (0, 3, 8, 5)
    assert set(r.work) == {"searches", "landmark_searches", "bound_searches", "measured_sources",
                           "unreached_searches", "refinement_iterations"}
    assert all(isinstance(v, int) and v >= 0 for v in r.work.values())
    assert "radius=0 diameter=3" in repr(r)


def test_graph_is_reused_and_unchanged():
    edges, n = families.make("repeats_self_pairs", 3)
    graph = ecc.Graph.from_edges(edges, n)
    assert (graph.vertex_count, graph.edge_count) == (n, int((edges[:, 0] != edges[:, 1]).sum()))
    first = ecc.compute(graph, largest_component=True)
    again = ecc.compute(graph)
    assert np.array_equal(again.eccentricity, families.oracle(edges, n))
    assert np.array_equal(ecc.compute(graph, largest_component=True).eccentricity, first.eccentricity)
    assert graph.vertex_count == n
    assert "vertices" in repr(graph)


def test_read_edge_list_is_the_programs_reader(tmp_path):
    path = tmp_path / "g.txt"
    path.write_text("# a comment\n0 1\r\n1\t2\n\n2 3 5 6\n% another\n3 3\n1 0")
    graph = ecc.read_edge_list(path)
    assert (graph.vertex_count, graph.edge_count) == (7, 5)
    assert ecc.eccentricity(graph).tolist() == EXPECTED
    assert ecc.eccentricity(ecc.read_edge_list(str(path).encode())).tolist() == EXPECTED


def test_bundled_data_file():
    import pathlib
    path = pathlib.Path(__file__).resolve().parents[2] / "data" / "facebook_combined.txt"
    if not path.exists():
        pytest.skip("data/facebook_combined.txt is not there")
    r = ecc.compute(ecc.read_edge_list(path), threads=2)
    assert (r.radius, r.diameter, r.vertex_count, r.edge_count) == (4, 8, 4039, 88234)


def test_caller_objects_untouched():
    array = np.asfortranarray(EDGES.astype(np.int32))
    array.flags.writeable = False
    kept = array.copy()
    pairs = [tuple(p) for p in EDGES.tolist()]
    kept_pairs = list(pairs)
    G = nx.Graph([("a", "b", {"w": 1}), ("b", "c")])
    G.graph["name"] = "g"
    kept_G = copy.deepcopy(G)
    for given in (array, pairs, G):
        before = sys.getrefcount(given)
        ecc.compute(given, largest_component=True)
        assert sys.getrefcount(given) == before
    assert np.array_equal(array, kept) and not array.flags.writeable and array.flags.f_contiguous
    assert pairs == kept_pairs
    assert nx.utils.graphs_equal(G, kept_G) and list(G.nodes) == list(kept_G.nodes)


def test_networkx_and_igraph_not_imported_for_arrays():
    import subprocess
    code = ("import sys, ecc; ecc.eccentricity([(0, 1)]); ecc.compute(ecc.Graph.from_edges([(0, 1)]));"
            "print(sorted(m for m in ('networkx', 'igraph', 'pandas') if m in sys.modules))")
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True)
    assert out.stdout.strip() == "[]"


def test_gil_is_released_while_computing():
    import threading
    import time
    n = 5000  # a cycle: a few tenths of a second
    ring = np.stack([np.arange(n), (np.arange(n) + 1) % n], axis=1)
    ticks = []
    done = threading.Event()

    def tick():
        while not done.is_set():
            ticks.append(time.perf_counter())
            time.sleep(0.005)

    ticker = threading.Thread(target=tick)
    ticker.start()
    try:
        start = time.perf_counter()
        r = ecc.compute(ring, threads=2)
        end = time.perf_counter()
    finally:
        done.set()
        ticker.join()
    assert r.diameter == n // 2
    during = [t for t in ticks if start < t < end]
    # Were the lock held through the computation, the ticker could not wake up in it at all.
    assert len(during) >= 3, f"{len(during)} ticks in {end - start:.2f} s"


def test_threads_share_one_graph():
    import threading
    edges, n = families.make("disconnected", 7)
    graph = ecc.Graph.from_edges(edges, n)
    expected = families.oracle(edges, n)
    found = [None] * 6

    def run(i):
        found[i] = ecc.compute(graph, method=("auto", "groups", "bounds")[i % 3], threads=1 + i % 2).eccentricity

    workers = [threading.Thread(target=run, args=(i,)) for i in range(len(found))]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    assert all(np.array_equal(f, expected) for f in found)
