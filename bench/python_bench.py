#!/usr/bin/python3
"""bench/python_bench.py [--build DIR] [--data DIR] [--rounds N] [--quick]

What the Python module costs and what it saves, measured side by side in one run, as
markdown on stdout (progress on stderr):

1. The module against the program on dblp-2010-lcc.txt: NumPy edges in (ecc.Graph.from_edges),
   the computation (ecc.compute, one thread), the result out, and the program's own loading
   and computation (build/ecc, one thread) on the same file, alternated over N rounds
   (medians). Target: conversion in and out at most 10 % of the computation, and the
   computation as fast as the program's.
2. Conversion of a NetworkX and an igraph graph of 1,000,000 edges (300,000 vertices, a
   fixed random graph): graph object in, result out. Targets: a few seconds, at most one.
3. ecc.eccentricity(G) against nx.eccentricity per component and igraph's g.eccentricity()
   on facebook_combined, p2p-Gnutella08, minnesota and dblp-2010-lcc, checking that the
   results are identical. A peer whose full run would take longer than --full-limit
   seconds (by a first timed sample) is timed on a fixed random sample of 200 sources,
   extrapolated to every vertex and marked as an estimate; the sampled vertices'
   eccentricities are compared.
4. Weighted: ecc.eccentricity(G, weight="weight") against NetworkX's Dijkstra from every
   vertex (nx.single_source_dijkstra_path_length, what nx.eccentricity(G, weight=) does
   where NetworkX takes weight=; 2.8 does not) and igraph's g.distances(weights=), on
   minnesota with random integer weights 1 .. 100 (seed 1), checking that the results
   are identical.

Times are wall-clock seconds (time.perf_counter) unless marked as processor time; the
program reports processor time, so the module's is given beside it (time.process_time,
all threads). The machine's load (uptime) is printed before and after: compare only
figures of one run.

--build DIR   the CMake build holding ecc and python/ecc (default build-bench, as
              bench/run.sh makes it; build when that is missing)
--data DIR    the edge lists (default ../shared/data beside the checkout)
--quick       samples every peer run and skips the 1,000,000-edge conversion (a minute)
--weighted    the weighted comparison alone
"""

import argparse
import os
import pathlib
import platform
import random
import re
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
GRAPHS = ["facebook_combined.txt", "p2p-Gnutella08.txt", "minnesota.txt", "dblp-2010-lcc.txt"]
SAMPLE = 200


def say(*words):
    print("python_bench:", *words, file=sys.stderr, flush=True)


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[2])
    parser.add_argument("--build", type=pathlib.Path, default=None)
    parser.add_argument("--data", type=pathlib.Path, default=ROOT.parent / "shared" / "data")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--full-limit", type=float, default=300.0,
                        help="longest full peer run, in estimated seconds, before sampling instead")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--weighted", action="store_true", help="the weighted comparison alone")
    return parser.parse_args()


def find_build(given):
    for build in ([given] if given else [ROOT / "build-bench", ROOT / "build"]):
        if (build / "ecc").is_file() and list((build / "python" / "ecc").glob("_ecc*")):
            return build
    sys.exit(f"python_bench: no build with the program and the Python module in {given or 'build-bench or build'}: "
             "cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release && cmake --build build-bench -j4")


def load_average():
    try:
        return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()
    except OSError:
        return "(uptime not available)"


def timed(work):
    start = time.perf_counter()
    value = work()
    return value, time.perf_counter() - start


def read_pairs(path):
    """The file's pairs as an (m, 2) int64 array (comment lines skipped)."""
    with open(path) as f:
        text = "".join(line for line in f if not line.lstrip().startswith(("#", "%")))
    return np.array(text.split(), dtype=np.int64).reshape(-1, 2)


def seconds(s):
    return f"{s:.3f}" if s < 1 else (f"{s:.2f}" if s < 100 else f"{s:.0f}")


# ---- 1. the module against the program ---------------------------------------------

def run_program(build, path):
    """(load CPU s, compute CPU s, wall s, eccentricities) of one run of the program."""
    start = time.perf_counter()
    out = subprocess.run([str(build / "ecc"), "--threads", "1", "--input", str(path), "--output", "-", "x"],
                         capture_output=True, text=True, check=True).stdout
    wall = time.perf_counter() - start
    load = float(re.search(r"loading graph time = (\S+) sec", out).group(1))
    compute = float(re.search(r"The time to calculate the ecc is (\S+) sec", out).group(1))
    table = out[out.index("vertex\teccentricity\n") + len("vertex\teccentricity\n"):]
    values = np.array(table.split(), dtype=np.int64).reshape(-1, 2)[:, 1]
    return load, compute, wall, values


def module_against_program(build, data, rounds):
    path = data / "dblp-2010-lcc.txt"
    if not path.exists():
        return say(f"{path} is missing: the module/program comparison is skipped")
    edges = read_pairs(path)
    rows = {k: [] for k in ("in", "compute", "compute_cpu", "out", "total", "read", "p_load", "p_compute", "p_wall")}
    for r in range(rounds):
        say(f"dblp, round {r + 1} of {rounds}: module")
        graph, t_in = timed(lambda: ecc.Graph.from_edges(edges))
        cpu = time.process_time()
        found, t_compute = timed(lambda: ecc._ecc.compute(graph, "auto", 1, False, False))
        rows["compute_cpu"].append(time.process_time() - cpu)
        # What the user gets: the dict of the core becomes a Result (the array is not copied).
        _, t_out = timed(lambda: ecc.Result(found["eccentricity"], None, found["radius"], found["diameter"],
                                            found["vertex_count"], found["edge_count"], found["work"]))
        values, t_total = timed(lambda: ecc.eccentricity(edges))
        _, t_read = timed(lambda: ecc.read_edge_list(path))
        say(f"dblp, round {r + 1} of {rounds}: program")
        p_load, p_compute, p_wall, p_values = run_program(build, path)
        assert np.array_equal(values, p_values), "the module and the program disagree on dblp"
        for key, value in zip(rows, (t_in, t_compute, None, t_out, t_total, t_read, p_load, p_compute, p_wall)):
            if value is not None:
                rows[key].append(value)
    m = {k: statistics.median(v) for k, v in rows.items()}
    print(f"### The module against the program: dblp-2010-lcc ({graph.vertex_count} vertices, "
          f"{graph.edge_count} edges), one thread, median of {rounds} rounds\n")
    print("| step | module s | program s | module / program |")
    print("|---|--:|--:|--:|")
    print(f"| edges in: NumPy array to graph (`ecc.Graph.from_edges`) | {seconds(m['in'])} | | |")
    print(f"| file in: `ecc.read_edge_list` / the program's loading (processor) | {seconds(m['read'])} | "
          f"{seconds(m['p_load'])} | {m['read'] / m['p_load']:.2f} |")
    print(f"| computation, processor time | {seconds(m['compute_cpu'])} | {seconds(m['p_compute'])} | "
          f"{m['compute_cpu'] / m['p_compute']:.2f} |")
    print(f"| computation, wall (`ecc.compute` on the graph) | {seconds(m['compute'])} | | |")
    print(f"| result out: to `ecc.Result` | {m['out'] * 1e6:.0f} µs | | |")
    print(f"| all: `ecc.eccentricity(edges)` / the program's whole run (wall) | {seconds(m['total'])} | "
          f"{seconds(m['p_wall'])} | {m['total'] / m['p_wall']:.2f} |")
    print()
    overhead = m["in"] + m["out"]
    print(f"Overhead of the module on a NumPy edge array (edges in and the result out): {seconds(overhead)} s, "
          f"{100 * overhead / m['compute']:.1f} % of the computation (target: at most 10 %); the whole call "
          f"`ecc.eccentricity(edges)` took {m['total'] / m['compute']:.2f} times `ecc.compute` on the ready graph. "
          "Results identical to the program's.\n")


# ---- 2. converting graph objects ---------------------------------------------------

def conversions(quick):
    if quick:
        return say("--quick: the 1,000,000-edge conversion is skipped")
    n, m = 300_000, 1_000_000
    rng = np.random.default_rng(1)
    pairs = rng.integers(n, size=(m, 2))
    pairs = pairs[pairs[:, 0] != pairs[:, 1]]
    print(f"### Converting graph objects: {n} vertices, {len(pairs)} random pairs (seed 1)\n")
    print("| graph | graph in s | result out s | edges |")
    print("|---|--:|--:|--:|")
    try:
        import networkx as nx
        say("building the NetworkX graphs")
        for name, label in (("integer nodes", None), ("string nodes", "v{}".format)):
            G = nx.Graph()
            G.add_nodes_from(range(n) if label is None else map(label, range(n)))
            G.add_edges_from(pairs.tolist() if label is None else
                             ((label(u), label(v)) for u, v in pairs.tolist()))
            (graph, nodes), t_in = timed(lambda: ecc._graphs.networkx_graph(G))
            found = ecc._ecc.compute(graph, "auto", 0, False, True)
            _, t_out = timed(lambda: ecc._graphs.networkx_result(found["eccentricity"], None, nodes))
            print(f"| NetworkX, {name} | {seconds(t_in)} | {seconds(t_out)} | {G.number_of_edges()} |")
            del G, graph, nodes
    except ImportError:
        say("NetworkX is not installed")
    try:
        import igraph as ig
        g = ig.Graph(n=n, edges=pairs.tolist())
        graph, t_in = timed(lambda: ecc._graphs.igraph_graph(g))
        found = ecc._ecc.compute(graph, "auto", 0, False, True)
        _, t_out = timed(lambda: found["eccentricity"].tolist())
        print(f"| igraph | {seconds(t_in)} | {seconds(t_out)} | {g.ecount()} |")
    except ImportError:
        say("igraph is not installed")
    print()


# ---- 3. side by side with NetworkX and igraph --------------------------------------

def networkx_per_component(G, sources=None):
    """nx.eccentricity of every vertex (or of sources), each within its own component."""
    found = {}
    if sources is None:
        for component in nx.connected_components(G):
            # A copy of the component: searches through a subgraph view run several times slower.
            found.update(nx.eccentricity(G if len(component) == len(G) else G.subgraph(component).copy()))
    else:
        for v in sources:
            found[v] = max(nx.single_source_shortest_path_length(G, v).values())
    return found


def peer_times(name, full, sample, sample_size, vertex_count, full_limit):
    """(seconds, estimated?, found on the sample or on all): runs the sample first, then
    the full run when the sample promises it within full_limit."""
    sampled, t_sample = timed(sample)
    estimate = t_sample * vertex_count / sample_size
    if estimate > full_limit:
        say(f"{name}: sample of {sample_size} in {t_sample:.1f} s, about {estimate:.0f} s in full: estimated")
        return estimate, True, sampled
    say(f"{name}: full run, about {estimate:.0f} s")
    found, t_full = timed(full)
    return t_full, False, found


def side_by_side(data, quick, full_limit):
    print("### Side by side: every vertex's eccentricity, one thread each\n")
    print("`ecc` is `ecc.eccentricity(G)` on the NetworkX graph (conversion in and the dict out included) and on "
          "the igraph graph; NetworkX is `nx.eccentricity` on each connected component; igraph is "
          "`g.eccentricity()`. ~ marks an estimate: the peer timed on a fixed random sample of "
          f"{SAMPLE} sources and scaled to every vertex; its sampled eccentricities were compared.\n")
    print("| graph | vertices | edges | ecc (nx in) s | ecc (igraph in) s | NetworkX s | igraph s | "
          "NetworkX / ecc | igraph / ecc | identical |")
    print("|---|--:|--:|--:|--:|--:|--:|--:|--:|---|")
    import igraph as ig
    for file in GRAPHS:
        path = data / file
        if not path.exists():
            say(f"{path} is missing: skipped")
            continue
        edges = read_pairs(path)
        count = int(edges.max()) + 1
        G = nx.Graph()
        G.add_nodes_from(range(count))
        G.add_edges_from(edges.tolist())
        g = ig.Graph(n=count, edges=edges.tolist())
        g.simplify()
        say(f"{file}: ecc")
        ours, t_ours = timed(lambda: ecc.eccentricity(G))
        ours_ig, t_ours_ig = timed(lambda: ecc.eccentricity(g))
        sources = sorted(random.Random(1).sample(range(count), min(SAMPLE, count)))
        limit = 0 if quick else full_limit
        t_nx, nx_estimated, nx_found = peer_times(
            f"{file}: NetworkX", lambda: networkx_per_component(G), lambda: networkx_per_component(G, sources),
            len(sources), count, limit)
        t_ig, ig_estimated, ig_found = peer_times(
            f"{file}: igraph", lambda: g.eccentricity(), lambda: g.eccentricity(vertices=sources),
            len(sources), count, limit)
        ig_found = dict(zip(sources, ig_found)) if ig_estimated else dict(enumerate(ig_found))
        same = (all(nx_found[v] == ours[v] for v in nx_found) and all(ig_found[v] == ours_ig[v] for v in ig_found)
                and ours_ig == [ours[v] for v in range(count)])
        what = "yes" if not (nx_estimated or ig_estimated) else f"yes (sampled: {SAMPLE} vertices)"
        mark = lambda estimated: "~" if estimated else ""
        print(f"| {file.removesuffix('.txt')} | {count} | {G.number_of_edges() - nx.number_of_selfloops(G)} | "
              f"{seconds(t_ours)} | {seconds(t_ours_ig)} | {mark(nx_estimated)}{seconds(t_nx)} | "
              f"{mark(ig_estimated)}{seconds(t_ig)} | {mark(nx_estimated)}{t_nx / t_ours:.0f} | "
              f"{mark(ig_estimated)}{t_ig / t_ours_ig:.0f} | {what if same else 'NO'} |", flush=True)
        if not same:
            global disagreed
            disagreed = True
    print()


# ---- 4. weighted, side by side ----------------------------------------------------

WEIGHTED_GRAPH = "minnesota.txt"


def weighted_side_by_side(data):
    print("### Weighted: every vertex's eccentricity by distance, one thread each\n")
    path = data / WEIGHTED_GRAPH
    if not path.exists():
        say(f"{WEIGHTED_GRAPH} is missing: skipped")
        return
    edges = read_pairs(path)
    weights = np.random.default_rng(1).integers(1, 101, size=len(edges))
    count = int(edges.max()) + 1
    G = nx.Graph()
    G.add_nodes_from(range(count))
    # Of repeated pairs the lightest, as the module takes them: the heaviest go in first.
    for at in np.argsort(-weights, kind="stable").tolist():
        G.add_edge(int(edges[at, 0]), int(edges[at, 1]), weight=int(weights[at]))
    g = ig.Graph(n=count, edges=list(G.edges()))
    g.es["weight"] = [w for _, _, w in G.edges(data="weight")]
    print(f"`{WEIGHTED_GRAPH.removesuffix('.txt')}` ({count} vertices, {G.number_of_edges()} edges), integer weights "
          "1 .. 100 (seed 1). ecc is `ecc.eccentricity(G, weight=\"weight\")` on the NetworkX graph (conversion "
          "included) and `ecc.eccentricity(edges, weights=weights)` on the arrays; NetworkX is "
          "`nx.single_source_dijkstra_path_length` from every vertex; igraph `g.distances(weights=\"weight\")`, "
          "the largest finite distance of each row.\n")
    say(f"{WEIGHTED_GRAPH}: weighted, ecc")
    ours, t_ours = timed(lambda: ecc.eccentricity(G, weight="weight"))
    by_arrays, t_arrays = timed(lambda: ecc.eccentricity(edges, count, weights=weights))
    say(f"{WEIGHTED_GRAPH}: weighted, NetworkX")
    theirs, t_nx = timed(lambda: {v: max(nx.single_source_dijkstra_path_length(G, v, weight="weight").values())
                                  for v in G})
    say(f"{WEIGHTED_GRAPH}: weighted, igraph")
    rows, t_ig = timed(lambda: g.distances(weights="weight"))
    ig_found = [max(d for d in row if d != float("inf")) for row in rows]
    same = ours == theirs and by_arrays.tolist() == [theirs[v] for v in range(count)] and \
        ig_found == [theirs[v] for v in range(count)]
    print("| ecc (nx in) s | ecc (arrays) s | NetworkX s | igraph s | NetworkX / ecc | igraph / ecc | identical |")
    print("|--:|--:|--:|--:|--:|--:|---|")
    print(f"| {seconds(t_ours)} | {seconds(t_arrays)} | {seconds(t_nx)} | {seconds(t_ig)} | {t_nx / t_ours:.0f} | "
          f"{t_ig / t_arrays:.0f} | {'yes' if same else 'NO'} |\n", flush=True)
    if not same:
        global disagreed
        disagreed = True


disagreed = False

if __name__ == "__main__":
    options = arguments()
    build = find_build(options.build)
    sys.path.insert(0, str(build / "python"))
    import networkx as nx
    import numpy as np

    import ecc
    import igraph
    import igraph as ig

    print("## The Python module\n")
    print(f"Machine: {platform.node()}, {os.cpu_count()} cores, Python {platform.python_version()}, "
          f"NumPy {np.__version__}, NetworkX {nx.__version__}, igraph {igraph.__version__}, ecc {ecc.__version__} "
          f"from {build}.\n")
    print(f"Load before: `{load_average()}`\n")
    if not options.weighted:
        module_against_program(build, options.data, options.rounds)
        conversions(options.quick)
        side_by_side(options.data, options.quick, options.full_limit)
    weighted_side_by_side(options.data)
    print(f"Load after: `{load_average()}`")
    sys.exit(1 if disagreed else 0)
