"""radius, diameter, center and periphery against NetworkX on connected graphs and against
the oracle's r and d on the others; eccentricity(G, v=...) for a node, a list, repeats, a
missing node and no node at all, for NetworkX, igraph and NumPy inputs."""

import functools
import itertools

import networkx as nx
import numpy as np
import pytest

import ecc
import families

SEEDS = range(6)
CONNECTED = ["connected", "tiny"]


@functools.lru_cache(maxsize=None)
def case(family, seed):
    edges, n = families.make(family, seed)
    return edges, n, families.oracle(edges, n)


def where(family, seed, *more):
    return ", ".join([f"family {family}", f"seed {seed}", *map(str, more)])


def four(G, *n, **options):
    return (ecc.radius(G, *n, **options), ecc.diameter(G, *n, **options), ecc.center(G, *n, **options),
            ecc.periphery(G, *n, **options))


@pytest.mark.parametrize("family,seed", itertools.product(CONNECTED, SEEDS))
@pytest.mark.parametrize("method", ["auto", "groups", "bounds"])
def test_connected_graph_as_networkx_gives(family, seed, method):
    edges, n, _ = case(family, seed)
    G = families.networkx_graph(edges, n)
    expected = (nx.radius(G), nx.diameter(G), nx.center(G), nx.periphery(G))
    assert four(G, method=method) == expected, where(family, seed, method)
    # Labels and node order are the graph's own.
    H = nx.relabel_nodes(G, {v: f"v{v}" for v in G})
    assert four(H, threads=2) == (nx.radius(H), nx.diameter(H), nx.center(H), nx.periphery(H)), where(family, seed)


def as_six_lines(expected, ids=None):
    """r, d, center and periphery as the program's six lines mean them, over ids."""
    if ids is None:
        ids = np.arange(len(expected))
    if len(ids) == 0:
        return 0, 0, [], []
    values = expected[ids]
    r, d = int(values.min()), int(values.max())
    return r, d, ids[values == r].tolist(), ids[values == d].tolist()


@pytest.mark.parametrize("family,seed", itertools.product(families.FAMILIES, SEEDS))
def test_every_family_by_the_six_lines_meaning(family, seed):
    edges, n, expected = case(family, seed)
    context = where(family, seed)
    wanted = as_six_lines(expected)
    assert four(edges, n) == wanted, context
    assert four(ecc.Graph.from_edges(edges, n), threads=3) == wanted, context
    G = families.networkx_graph(edges, n)
    assert four(G) == wanted, context  # nodes 0 .. n - 1 in order: ids and nodes agree
    if family not in CONNECTED and len(G) > 0 and not nx.is_connected(G):
        with pytest.raises(nx.NetworkXError):
            nx.radius(G)  # where ours gives the program's r


@pytest.mark.parametrize("family,seed", itertools.product(families.FAMILIES, SEEDS))
def test_igraph_graph_gives_vertex_indices(family, seed):
    ig = pytest.importorskip("igraph")
    edges, n, expected = case(family, seed)
    g = ig.Graph(n=len(expected), edges=edges.tolist())
    found = four(g)
    assert found == as_six_lines(expected), where(family, seed)
    assert all(type(v) is int for v in found[2] + found[3])


@pytest.mark.parametrize("family,seed", itertools.product(families.FAMILIES, SEEDS))
def test_largest_component_as_compute_gives(family, seed):
    edges, n, expected = case(family, seed)
    full = ecc.compute(edges, n, largest_component=True)
    wanted = as_six_lines(expected, np.asarray(full.vertex_ids, dtype=np.int64)) if full.vertex_ids is not None \
        else (0, 0, [], [])
    assert four(edges, n, largest_component=True) == wanted, where(family, seed)
    assert (full.radius, full.diameter) == wanted[:2], where(family, seed)


def test_an_isolated_node_makes_r_zero_and_is_the_center():
    G = nx.Graph([("a", "b"), ("b", "c")])
    G.add_node("lone")
    assert four(G) == (0, 2, ["lone"], ["a", "c"])
    assert four(G, largest_component=True) == (1, 2, ["b"], ["a", "c"])


def test_graph_without_vertices():
    assert four(nx.Graph()) == (0, 0, [], [])
    assert four(np.empty((0, 2), dtype=np.int64)) == (0, 0, [], [])


def test_options_checked_as_eccentricity_checks_them():
    with pytest.raises(ValueError, match="method"):
        ecc.radius([(0, 1)], method="fast")
    with pytest.raises(TypeError, match="threads"):
        ecc.center([(0, 1)], threads=1.5)
    with pytest.raises(TypeError, match="n is for edge arrays only"):
        ecc.periphery(nx.path_graph(3), 5)
    with pytest.raises(TypeError, match="directed"):
        ecc.diameter(nx.DiGraph([(0, 1)]))


# ---- eccentricity(G, v=...) -------------------------------------------------------------

@pytest.mark.parametrize("family,seed", itertools.product(families.FAMILIES, SEEDS))
def test_a_few_vertices_as_every_vertex_gives_them(family, seed):
    edges, n, expected = case(family, seed)
    if len(expected) == 0:
        return
    rng = np.random.default_rng(seed)
    few = rng.integers(len(expected), size=7)  # repeats likely
    context = where(family, seed)
    found = ecc.eccentricity(edges, n, v=few)
    assert isinstance(found, np.ndarray) and found.dtype == np.int32, context
    assert found.tolist() == expected[few].tolist(), context
    assert ecc.eccentricity(ecc.Graph.from_edges(edges, n), v=few.tolist(), threads=2).tolist() == \
        expected[few].tolist(), context
    G = families.networkx_graph(edges, n)
    assert ecc.eccentricity(G, v=few.tolist()) == {int(v): int(expected[v]) for v in few}, context
    single = int(few[0])
    assert ecc.eccentricity(G, v=single) == expected[single], context
    assert ecc.eccentricity(edges, n, v=single) == expected[single], context


EDGES = np.array([[0, 1], [1, 2], [2, 3], [5, 6]])  # 4 isolated
EXPECTED = [3, 2, 2, 3, 0, 1, 1]


def inputs():
    ig = pytest.importorskip("igraph")
    return {
        "numpy": EDGES,
        "pairs": EDGES.tolist(),
        "graph": ecc.Graph.from_edges(EDGES),
        "igraph": ig.Graph(n=7, edges=EDGES.tolist()),
    }


@pytest.mark.parametrize("kind", ["numpy", "pairs", "graph", "igraph"])
def test_v_by_id(kind):
    G = inputs()[kind]
    shaped = (lambda values: values) if kind == "igraph" else (lambda values: np.array(values, dtype=np.int32))
    single = ecc.eccentricity(G, v=3)
    assert single == 3 and type(single) is int
    assert ecc.eccentricity(G, v=np.int16(5)) == 1
    for asked in ([6, 0, 0, 4], (2,), range(7), np.array([4, 4], dtype=np.uint8), iter([1, 3])):
        wanted = [EXPECTED[v] for v in list(asked if not hasattr(asked, "__next__") else [1, 3])]
        found = ecc.eccentricity(G, v=asked)
        assert type(found) is type(shaped(wanted)), asked
        assert list(found) == wanted, asked
    empty = ecc.eccentricity(G, v=[])
    assert len(empty) == 0 and type(empty) is type(shaped([]))
    for missing in (7, -1, [0, 9]):
        with pytest.raises(ValueError, match=str(missing if isinstance(missing, int) else 9)):
            ecc.eccentricity(G, v=missing)


@pytest.mark.parametrize("kind", ["numpy", "graph", "igraph"])
def test_v_refuses_what_is_no_id(kind):
    G = inputs()[kind]
    for wrong in (1.0, True, "3", [1.5], [[0, 1]], None.__class__):
        with pytest.raises(TypeError):
            ecc.eccentricity(G, v=wrong)


def test_v_by_node_for_networkx():
    G = nx.Graph([("a", "b"), ("b", "c"), ((1, 2), "a")])
    G.add_node("lone")
    wanted = nx.eccentricity(G.subgraph(["a", "b", "c", (1, 2)]))
    assert ecc.eccentricity(G, v="b") == wanted["b"] == nx.eccentricity(G.subgraph(["a", "b", "c", (1, 2)]), v="b")
    assert ecc.eccentricity(G, v=(1, 2)) == 3  # a tuple that is a node is that node
    assert ecc.eccentricity(G, v="lone") == 0
    found = ecc.eccentricity(G, v=["c", "a", "c", (1, 2)])
    assert found == {"c": wanted["c"], "a": wanted["a"], (1, 2): wanted[(1, 2)]}
    assert list(found) == ["c", "a", (1, 2)]
    assert ecc.eccentricity(G, v=[]) == {}
    assert ecc.eccentricity(G, v=iter(["a"])) == {"a": wanted["a"]}


def test_missing_node_raises_as_networkx_does():
    G = nx.path_graph(4)
    with pytest.raises(nx.NetworkXError):
        nx.eccentricity(G, v=99)
    for missing, named in ((99, "99"), ("x", "'x'"), ([0, 99], "99"), ([[0]], r"\[0\]")):
        with pytest.raises(nx.NetworkXError, match=f"node {named} is not in the graph"):
            ecc.eccentricity(G, v=missing)


def test_v_outside_the_largest_component():
    G = nx.Graph([("a", "b"), ("b", "c"), ("x", "y")])
    assert ecc.eccentricity(G, v=["c", "b"], largest_component=True) == {"c": 2, "b": 1}
    with pytest.raises(ValueError, match="node 'x' is not in the largest component"):
        ecc.eccentricity(G, v=["a", "x"], largest_component=True)
    with pytest.raises(ValueError, match="vertex 5 is not in the largest component"):
        ecc.eccentricity(EDGES, v=[0, 5], largest_component=True)
    assert ecc.eccentricity(EDGES, v=[3, 0], largest_component=True).tolist() == [3, 3]


def test_v_leaves_the_callers_list_as_it_was():
    asked = [3, 1, 3]
    ecc.eccentricity(EDGES, v=asked)
    assert asked == [3, 1, 3]


def test_progress_told_as_for_every_vertex():
    edges = np.array([[v, v + 1] for v in range(200)])  # a path: center 100, ends 200 away
    calls = [(lambda told: ecc.center(edges, progress=told), [100]),
             (lambda told: list(ecc.eccentricity(edges, v=[0, 7], progress=told)), [200, 193])]
    for call, wanted in calls:
        told = []
        assert call(told.append) == wanted
        assert len(told) > 0 and all(isinstance(p, ecc.Progress) for p in told)
        assert {p.stage for p in told} <= {"landmarks", "settling"}
    with pytest.raises(TypeError, match="progress"):
        ecc.radius(edges, progress="yes")
