"""The module against nx.eccentricity, component by component, on seeded random graphs
of every family, through every entry point, every method and 1 and several threads."""

import functools
import itertools

import networkx as nx
import numpy as np
import pytest

import ecc
import families

SEEDS = range(6)
METHODS = ["auto", "groups", "bounds"]
THREADS = [1, 3]


@functools.lru_cache(maxsize=None)
def case(family, seed):
    edges, n = families.make(family, seed)
    return edges, n, families.oracle(edges, n)


def where(family, seed, method="auto", threads=1):
    return f"family {family}, seed {seed}, method {method}, {threads} threads"


def first_difference(got, expected):
    wrong = np.flatnonzero(np.asarray(got) != np.asarray(expected))
    v = int(wrong[0])
    return f"vertex {v}: got {got[v]}, expected {expected[v]} ({len(wrong)} vertices differ)"


@pytest.mark.parametrize("family,seed,method,threads",
                         itertools.product(families.FAMILIES, SEEDS, METHODS, THREADS))
def test_edge_array_matches_networkx(family, seed, method, threads):
    edges, n, expected = case(family, seed)
    found = ecc.compute(edges, n, method=method, threads=threads)
    context = where(family, seed, method, threads)
    assert isinstance(found.eccentricity, np.ndarray) and found.eccentricity.dtype.kind == "i", context
    assert len(found.eccentricity) == len(expected), context
    assert np.array_equal(found.eccentricity, expected), f"{context}: {first_difference(found.eccentricity, expected)}"
    assert found.radius == (expected.min() if len(expected) else 0), context
    assert found.diameter == (expected.max() if len(expected) else 0), context
    assert found.vertex_count == len(expected) and found.vertex_ids is None, context
    assert 0 <= found.work["searches"] <= max(len(expected), 1) * 2, context


def labelled(G, seed, style):
    """G with its nodes renamed (strings, tuples, a mix, other ints) and inserted in shuffled order."""
    rng = np.random.default_rng(seed)
    nodes = list(G)
    names = {
        "strings": lambda v: f"v{v}",
        "tuples": lambda v: (v % 7, str(v)),
        "mixed": lambda v: v * 10 if v % 3 == 0 else (f"s{v}" if v % 3 == 1 else (v, "t")),
        "shuffled_ints": lambda v: v,  # the ids themselves, inserted out of order
        "sparse_ints": lambda v: v * 1000 + 7,
    }[style]
    H = nx.Graph()
    H.add_nodes_from(names(nodes[i]) for i in rng.permutation(len(nodes)))
    H.add_edges_from((names(u), names(v)) for u, v in G.edges())
    return H


@pytest.mark.parametrize("family,seed", itertools.product(families.FAMILIES, SEEDS))
@pytest.mark.parametrize("style", ["strings", "tuples", "mixed", "shuffled_ints", "sparse_ints"])
def test_networkx_graph_gives_its_nodes_eccentricities(family, seed, style):
    edges, n, _ = case(family, seed)
    G = labelled(families.networkx_graph(edges, n), seed, style)
    found = ecc.eccentricity(G, threads=2)
    assert isinstance(found, dict)
    assert list(found) == list(G), where(family, seed)
    assert found == families.per_component(G), where(family, seed)


@pytest.mark.parametrize("family,seed", itertools.product(families.FAMILIES, SEEDS))
def test_networkx_multigraph_and_views(family, seed):
    edges, n, expected = case(family, seed)
    M = nx.MultiGraph()
    M.add_nodes_from(range(len(expected)))
    M.add_edges_from(edges.tolist())
    M.add_edges_from(edges.tolist())  # every edge parallel to another
    assert ecc.eccentricity(M) == dict(enumerate(expected.tolist())), where(family, seed)
    G = families.networkx_graph(edges, n)
    kept = [v for v in G if v % 4 != 1]
    view = G.subgraph(kept)
    assert ecc.eccentricity(view) == families.per_component(nx.Graph(view)), where(family, seed)


@pytest.mark.parametrize("family,seed", itertools.product(families.FAMILIES, SEEDS))
def test_igraph_graph_like_its_own_eccentricity(family, seed):
    ig = pytest.importorskip("igraph")
    edges, n, expected = case(family, seed)
    g = ig.Graph(n=len(expected), edges=edges.tolist())
    found = ecc.eccentricity(g, threads=2)
    assert isinstance(found, list) and all(type(e) is int for e in found)
    assert found == expected.tolist(), where(family, seed)
    assert found == g.eccentricity(), where(family, seed)


@pytest.mark.parametrize("family,seed,method", itertools.product(families.FAMILIES, SEEDS, METHODS))
def test_largest_component_only(family, seed, method):
    edges, n, expected = case(family, seed)
    G = families.networkx_graph(edges, n)
    if len(G) == 0:
        return
    # The largest component; of several as large, the one holding the smallest id.
    largest = min(nx.connected_components(G), key=lambda c: (-len(c), min(c)))
    ids = np.array(sorted(largest))
    found = ecc.compute(edges, n, method=method, largest_component=True)
    context = where(family, seed, method)
    assert np.array_equal(found.vertex_ids, ids), context
    assert np.array_equal(found.eccentricity, expected[ids]), context
    assert found.vertex_count == len(ids), context
    # Pairs joining two different vertices of the component, repeats included.
    inside = np.isin(edges[:, 0], ids) & (edges[:, 0] != edges[:, 1])
    assert found.edge_count == int(inside.sum()), context
    named = ecc.compute(G, largest_component=True)
    assert named.eccentricity == {v: int(expected[v]) for v in ids}, context
    assert named.vertex_ids == ids.tolist(), context


def test_results_never_depend_on_method_or_threads():
    edges, n = families.make("repeats_self_pairs", 99)
    graph = ecc.Graph.from_edges(edges, n)
    runs = [ecc.compute(graph, method=m, threads=t) for m in METHODS for t in (1, 2, 5, 0)]
    for r in runs[1:]:
        assert np.array_equal(r.eccentricity, runs[0].eccentricity)
        assert (r.radius, r.diameter) == (runs[0].radius, runs[0].diameter)
