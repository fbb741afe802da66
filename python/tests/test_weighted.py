"""Weighted graphs (weight=, and files read with weighted=True): every entry point and
every kind of input against NetworkX's Dijkstra, component by component; the types of the
results; the exact decimal sums; and the refusals of bad weights and bad weighted files."""

import pickle

import igraph
import networkx as nx
import numpy as np
import pandas as pd
import pytest

import ecc
import families

SEEDS = range(4)


def _integers(rng, m):
    return rng.integers(1, 101, size=m)


def _with_zeros(rng, m):
    return rng.integers(0, 4, size=m)


def _dyadic(rng, m):
    # Halves, quarters and eighths: floats add them exactly, so NetworkX's sums are exact too.
    return rng.integers(0, 64, size=m) / 8.0


WEIGHTS = {"integers": _integers, "zeros": _with_zeros, "dyadic": _dyadic}


def weighted_case(family, seed, kind):
    edges, n = families.make(family, seed)
    rng = np.random.default_rng([seed, 7, list(WEIGHTS).index(kind)])
    return edges, n, WEIGHTS[kind](rng, len(edges))


def lightest_graph(edges, n, weights):
    """The NetworkX graph whose distances the pairs give: of repeated pairs the lightest.
    nx.Graph keeps the last weight added to an edge, so the heaviest go in first."""
    G = nx.Graph()
    G.add_nodes_from(range(families.vertex_count(edges, n)))
    for at in np.argsort(-weights, kind="stable"):
        u, v = edges[at].tolist()
        G.add_edge(u, v, weight=weights[at].item())
    return G


def weighted_oracle(G, weight="weight"):
    """{node: eccentricity} by NetworkX's Dijkstra, one component at a time."""
    found = {}
    for component in nx.connected_components(G):
        H = G.subgraph(component)
        found.update(nx.eccentricity(H, sp=dict(nx.all_pairs_dijkstra_path_length(H, weight=weight))))
    return found


def result_type(edges, weights):
    """Distances are ints when every weight of a pair joining two vertices is a whole
    number (floats too: 2.0 counts as 2), floats otherwise."""
    joining = weights[edges[:, 0] != edges[:, 1]]
    return float if np.any(joining != np.floor(joining)) else int


def as_list(found, count):
    return [found[v] for v in range(count)]


CASES = [(family, seed, kind) for family in families.FAMILIES for seed in SEEDS for kind in WEIGHTS]


@pytest.mark.parametrize("family,seed,kind", CASES)
def test_every_input_against_networkx(family, seed, kind):
    edges, n, weights = weighted_case(family, seed, kind)
    count = families.vertex_count(edges, n)
    G = lightest_graph(edges, n, weights)
    expected = as_list(weighted_oracle(G), count)

    by_array = ecc.eccentricity(edges, n, weights=weights)
    assert by_array.dtype == (np.float64 if result_type(edges, weights) is float else np.int64)
    assert by_array.tolist() == expected
    table = np.column_stack([edges, weights]) if kind != "dyadic" else np.column_stack([edges.astype(float), weights])
    assert ecc.eccentricity(table, n, weight=2).tolist() == expected
    frame = pd.DataFrame({"source": edges[:, 0], "target": edges[:, 1], "length": weights})
    assert ecc.eccentricity(frame, n, weight="length").tolist() == expected

    assert ecc.eccentricity(G, weight="weight") == weighted_oracle(G)
    g = igraph.Graph(n=count, edges=edges.tolist())
    g.es["length"] = weights.tolist()
    assert ecc.eccentricity(g, weights="length") == expected
    assert ecc.eccentricity(g, weight=weights) == expected

    # Every repeat as a parallel edge of its own: NetworkX's Dijkstra takes the lightest.
    M = nx.MultiGraph()
    M.add_nodes_from(range(count))
    M.add_weighted_edges_from([(u, v, w) for (u, v), w in zip(edges.tolist(), weights.tolist())])
    assert ecc.eccentricity(M, weight="weight") == weighted_oracle(G)


@pytest.mark.parametrize("family,seed,kind", CASES)
def test_radius_diameter_center_periphery_and_chosen_vertices(family, seed, kind):
    edges, n, weights = weighted_case(family, seed, kind)
    G = lightest_graph(edges, n, weights)
    found = weighted_oracle(G)
    values = list(found.values())
    r, d = (min(values), max(values)) if values else (0, 0)
    assert ecc.radius(G, weight="weight") == r
    assert ecc.diameter(edges, n, weights=weights) == d
    assert ecc.center(G, weight="weight") == [v for v in G if found[v] == r]
    assert ecc.periphery(edges, n, weights=weights) == sorted(v for v in G if found[v] == d)
    if nx.is_connected(G) if len(G) else False:
        e = nx.eccentricity(G, sp=dict(nx.all_pairs_dijkstra_path_length(G, weight="weight")))
        assert ecc.radius(G, weight="weight") == nx.radius(G, e=e)
        assert ecc.diameter(G, weight="weight") == nx.diameter(G, e=e)
        assert ecc.center(G, weight="weight") == nx.center(G, e=e)
        assert ecc.periphery(G, weight="weight") == nx.periphery(G, e=e)
    if len(G):
        rng = np.random.default_rng(seed)
        chosen = rng.choice(list(G), size=min(5, len(G))).tolist()
        assert ecc.eccentricity(G, v=chosen, weight="weight") == {v: found[v] for v in chosen}
        assert ecc.eccentricity(edges, n, v=chosen, weights=weights).tolist() == [found[v] for v in chosen]
        single = ecc.eccentricity(G, v=chosen[0], weight="weight")
        assert single == found[chosen[0]] and type(single) is result_type(edges, weights)


@pytest.mark.parametrize("seed", SEEDS)
def test_largest_component_and_threads(seed):
    edges, n, weights = weighted_case("disconnected", seed, "integers")
    G = lightest_graph(edges, n, weights)
    found = weighted_oracle(G)
    largest = min((sorted(c) for c in nx.connected_components(G)), key=lambda c: (-len(c), c[0]))
    r = ecc.compute(edges, n, weights=weights, largest_component=True, threads=3)
    assert r.vertex_ids.tolist() == largest
    assert r.eccentricity.tolist() == [found[v] for v in largest]
    told = []
    assert ecc.compute(edges, n, weights=weights, threads=3, progress=told.append).eccentricity.tolist() == \
        as_list(found, len(G))
    assert {p.stage for p in told} <= {"landmarks", "settling"} and told[0].stage == "landmarks"


def test_of_repeats_the_lightest_counts():
    # 0-1 given three times, the lightest in the middle; 0-2 once, heavier than the path.
    pairs, weights = [(0, 1), (1, 0), (0, 1), (1, 2), (0, 2)], [7, 2, 5, 3, 9]
    expected = [5, 3, 5]
    assert ecc.eccentricity(pairs, weights=weights).tolist() == expected
    frame = pd.DataFrame({"u": [p[0] for p in pairs], "v": [p[1] for p in pairs], "w": weights})
    assert ecc.eccentricity(frame, weight="w").tolist() == expected
    assert ecc.eccentricity(igraph.Graph(edges=pairs), weights=weights) == expected
    M = nx.MultiGraph()
    M.add_weighted_edges_from([(u, v, w) for (u, v), w in zip(pairs, weights)])
    assert ecc.eccentricity(M, weight="weight") == dict(enumerate(expected)) == weighted_oracle(M)
    # nx.Graph keeps one edge, the last weight given to it: what it holds is what counts.
    G = nx.Graph()
    G.add_weighted_edges_from([(u, v, w) for (u, v), w in zip(pairs, weights)])
    assert ecc.eccentricity(G, weight="weight") == weighted_oracle(G) == {0: 8, 1: 5, 2: 8}


def test_an_edge_without_the_attribute_counts_one():
    G = nx.Graph([(0, 1, {"w": 5}), (1, 2), (2, 3, {"w": 0.5}), (3, 0, {"other": 9})])
    assert ecc.eccentricity(G, weight="w") == weighted_oracle(G, "w") == {0: 2.5, 1: 2.5, 2: 1.5, 3: 1.5}


def test_decimals_are_summed_exactly():
    # NetworkX adds floats: 0.1 + 0.1 + 0.1 is 0.30000000000000004. Here it is 3 tenths.
    G = nx.path_graph(4)
    nx.set_edge_attributes(G, 0.1, "w")
    assert weighted_oracle(G, "w")[0] == 0.1 + 0.1 + 0.1 != 0.3
    r = ecc.compute(G, weight="w")
    assert r.eccentricity[0] == 0.3 and r.diameter == 0.3 and r.radius == 0.2
    assert r.weighted and r.decimals == 1
    assert ecc.eccentricity([(0, 1), (1, 2)], weights=[0.1, 0.7]).tolist() == [0.8, 0.7, 0.8]


def test_result_types_and_views():
    whole = ecc.compute(nx.path_graph(3), weight="weight")
    assert whole.weighted and whole.decimals == 0
    assert whole.eccentricity == {0: 2, 1: 1, 2: 2} and type(whole.radius) is int
    assert whole.to_pandas().dtype == np.int64
    halves = ecc.compute([(0, 1), (1, 2)], weights=[0.5, 1.5])
    assert halves.eccentricity.dtype == np.float64 and halves.decimals == 1
    assert (halves.radius, halves.diameter) == (1.5, 2.0) and type(halves.diameter) is float
    assert halves.to_pandas().tolist() == [2.0, 1.5, 2.0]
    assert "weighted" in repr(halves) and "weighted" in halves._repr_html_()
    assert "<svg" in halves._repr_html_() and halves._repr_svg_() == halves.to_svg()
    hops = ecc.compute([(0, 1)])
    assert not hops.weighted and hops.decimals == 0 and "<svg" in hops._repr_html_()
    assert ecc.eccentricity(igraph.Graph(edges=[(0, 1)]), weights=[3]) == [3, 3]


def test_graph_from_edges_keeps_and_pickles_its_weights():
    edges = np.array([[0, 1], [1, 2], [1, 2]])
    weights = np.array([2.5, 4.0, 1.0])
    g = ecc.Graph.from_edges(edges, n=4, weights=weights)
    weights[:] = 100  # the Graph holds its own copy
    assert (g.weighted, g.decimals, g.vertex_count, g.edge_count) == (True, 1, 4, 3)
    assert repr(g) == "<ecc.Graph with 4 vertices and 3 weighted edges>"
    back = pickle.loads(pickle.dumps(g))
    for graph in (g, back):
        assert ecc.eccentricity(graph).tolist() == [3.5, 2.5, 3.5, 0.0]
    assert not ecc.Graph.from_edges([(0, 1)]).weighted


# (edges, keyword arguments, exception, words the message holds)
BAD = [
    ([(0, 1)], {"weights": [-1]}, ValueError, "weight at index 0 is negative"),
    ([(0, 1), (1, 2)], {"weights": [1.0, float("nan")]}, ValueError, "weight at index 1 is not a number"),
    ([(0, 1)], {"weights": [float("inf")]}, ValueError, "weight at index 0"),
    ([(0, 1)], {"weights": [True]}, TypeError, "not booleans"),
    ([(0, 1)], {"weights": ["1"]}, TypeError, "integers or floats"),
    ([(0, 1)], {"weights": [1, 2]}, ValueError, "2 weights for 1 pairs"),
    ([(0, 1)], {"weights": [[1]]}, ValueError, "one dimension"),
    ([(0, 1)], {"weights": [2**64]}, ValueError, "out of range"),
    ([(0, 1)], {"weight": "w"}, TypeError, "names a column of a pandas frame"),
    ([(0, 1)], {"weight": [1], "weights": [1]}, TypeError, "give one"),
    ([(0, 1)], {"weights": [1], "relabel": True}, TypeError, "relabel=True does not take weights"),
    ([(0, 1, 2)], {"weight": 3}, ValueError, "the column of weights of an (m, 3) array"),
    ([(0, 1)], {"weight": 2}, ValueError, "the column of weights of an (m, 3) array"),
    ([(0, 1.5, 2)], {"weight": 2}, TypeError, "with fractions"),
    (np.zeros((3, 3), dtype=int), {}, ValueError, "for weights in its third column, weight=2"),
    (pd.DataFrame({"a": [0], "b": [1], "w": [1]}), {"weight": "x"}, ValueError, "no column 'x'"),
    (pd.DataFrame({"a": [0], "b": [1], "c": [1], "w": [1]}), {"weight": "w"}, ValueError, "three in all"),
    (pd.DataFrame({"a": [0, 1], "b": [1, 2], "w": pd.array([1, None], dtype="Int64")}), {"weight": "w"},
     ValueError, "row 1 (index 1) has no value in column 'w'"),
    (nx.path_graph(3), {"weight": lambda u, v, d: 1}, TypeError, "a callable is not taken"),
    (nx.path_graph(3), {"weight": ["w"]}, TypeError, "must name an edge attribute"),
    (nx.Graph([(0, 1, {"w": -2})]), {"weight": "w"}, ValueError, "is negative"),
    (nx.Graph([(0, 1, {"w": None})]), {"weight": "w"}, TypeError, "integers or floats"),
    (igraph.Graph(edges=[(0, 1)]), {"weights": "w"}, ValueError, "no edge attribute 'w'"),
    (igraph.Graph(edges=[(0, 1)]), {"weights": [1, 2]}, ValueError, "2 weights for 1 pairs"),
    (ecc.Graph.from_edges([(0, 1)]), {"weight": [1]}, TypeError, "not taken with an ecc.Graph"),
]


@pytest.mark.parametrize("edges,kwargs,error,words", BAD, ids=[f"{i}:{c[3][:30]}" for i, c in enumerate(BAD)])
def test_bad_weights(edges, kwargs, error, words):
    for call in (ecc.eccentricity, ecc.compute, ecc.radius, ecc.center):
        with pytest.raises(error) as raised:
            call(edges, **kwargs)
        assert words in str(raised.value)


# ---- weighted files: ecc.read_edge_list(path, weighted=True) ----


def _weight_text(w):
    # Whole numbers as integers, the others as their shortest decimals ("0.125").
    return str(int(w)) if float(w).is_integer() else repr(float(w))


FILE_CASES = [(family, seed, kind) for family in families.FAMILIES if family != "no_edges"
              for seed in SEEDS for kind in ("integers", "dyadic")]


@pytest.mark.parametrize("family,seed,kind", FILE_CASES)
def test_weighted_file_against_networkx(tmp_path, family, seed, kind):
    edges, _, weights = weighted_case(family, seed, kind)
    path = tmp_path / "g.txt"
    path.write_text("# u v w\n" + "".join(f"{u} {v} {_weight_text(w)}\n" for (u, v), w in zip(edges.tolist(), weights)))
    g = ecc.read_edge_list(path, weighted=True)
    count = families.vertex_count(edges, None)
    assert g.weighted and g.vertex_count == count
    r = ecc.compute(g)
    expected = as_list(weighted_oracle(lightest_graph(edges, None, weights)), count)
    assert r.weighted and r.eccentricity.tolist() == expected
    # A file's decimals are those of every weight it writes, a self-pair's too.
    written = float if np.any(weights != np.floor(weights)) else int
    assert all(type(e) is written for e in r.eccentricity.tolist())
    assert (r.radius, r.diameter) == (min(expected), max(expected))
    # As the same pairs and weights given as arrays, and after a pickle.
    assert ecc.eccentricity(edges, weights=weights).tolist() == expected
    assert ecc.compute(pickle.loads(pickle.dumps(g))).eccentricity.tolist() == expected


def test_weighted_file_decimals_are_exact_and_components_apart(tmp_path):
    path = tmp_path / "g.txt"
    # 0.1 + 0.2 is 0.3 exactly here, as floats would not sum it; 4-5 is a component of its own.
    path.write_text("0 1 0.1\n1 2 0.2\n0 2 0.35\n2 3 1\n4 5 2.5\n")
    g = ecc.read_edge_list(path, weighted=True)
    assert (g.decimals, g.vertex_count, g.edge_count) == (2, 6, 5)
    r = ecc.compute(g)
    assert r.eccentricity.tolist() == [1.3, 1.2, 1.0, 1.3, 2.5, 2.5]
    assert (r.radius, r.diameter, r.decimals) == (1.0, 2.5, 2)
    assert ecc.compute(g, largest_component=True).vertex_ids.tolist() == [0, 1, 2, 3]


def test_dimacs_file_lengths_are_weights(tmp_path):
    path = tmp_path / "road.gr"
    path.write_text("c a square with one diagonal\np sp 4 6\na 1 2 3\na 2 1 3\na 2 3 4\na 3 4 5\na 4 1 1\na 1 3 9\n")
    r = ecc.compute(ecc.read_edge_list(path, weighted=True))
    G = nx.Graph()
    G.add_weighted_edges_from([(0, 1, 3), (1, 2, 4), (2, 3, 5), (3, 0, 1), (0, 2, 9)])
    assert r.eccentricity.tolist() == as_list(weighted_oracle(G), 4) == [6, 4, 6, 5]
    # Read without weights, the same file gives hops.
    assert ecc.compute(ecc.read_edge_list(path)).eccentricity.tolist() == [1, 2, 1, 2]


# (file text, exception, message)
BAD_FILES = [
    ("0 1 2\n1 2 x\n", ValueError, "w.txt:2: expected a weight, found 'x'"),
    ("0 1 -1\n", ValueError, "w.txt:1: a weight must be a finite number, 0 or more, found '-1'"),
    ("0 1 2\n1 2\n", ValueError, "w.txt:2: expected a weight after the two vertex ids"),
    ("0 1 1e400\n", ValueError, "w.txt:1: weight 1e400 is too large"),
]


@pytest.mark.parametrize("text,error,message", BAD_FILES, ids=[c[2][:40] for c in BAD_FILES])
def test_bad_weighted_files(tmp_path, monkeypatch, text, error, message):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "w.txt").write_text(text)
    with pytest.raises(error) as raised:
        ecc.read_edge_list("w.txt", weighted=True)
    assert str(raised.value).startswith(message)


def test_weighted_file_refusals(tmp_path):
    with pytest.raises(FileNotFoundError):
        ecc.read_edge_list(tmp_path / "absent.txt", weighted=True)
    (tmp_path / "w.txt").write_text("0 1 2\n")
    with pytest.raises(TypeError, match="relabel=True does not take weights"):
        ecc.read_edge_list(tmp_path / "w.txt", weighted=True, relabel=True)
