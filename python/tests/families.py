"""Seeded random graphs of every family the tests need, as (edges, n), and the oracle.

edges is an (m, 2) int64 array and n the vertex count (ids up to n - 1, some of them
named by no pair). The oracle is NetworkX: nx.eccentricity on each connected component
on its own, 0 for an isolated vertex.
"""

import networkx as nx
import numpy as np


def _path(rng, n):
    order = rng.permutation(n)
    return np.stack([order[:-1], order[1:]], axis=1)


def _star(rng, n):
    centre = rng.integers(n)
    leaves = np.array([v for v in range(n) if v != centre])
    return np.stack([np.full(len(leaves), centre), leaves], axis=1)


def _cycle(rng, n):
    order = rng.permutation(n)
    return np.stack([order, np.roll(order, -1)], axis=1)


def _grid(rng, n):
    side = max(2, int(np.sqrt(n)))
    ids = rng.permutation(side * side).reshape(side, side)
    across = np.stack([ids[:, :-1].ravel(), ids[:, 1:].ravel()], axis=1)
    down = np.stack([ids[:-1, :].ravel(), ids[1:, :].ravel()], axis=1)
    return np.concatenate([across, down])


def _tree(rng, n):
    children = np.arange(1, n)
    parents = np.array([rng.integers(c) for c in children])
    return np.stack([parents, children], axis=1)


def _sparse(rng, n):
    # A spanning tree plus random chords: connected, with cycles of every length.
    chords = rng.integers(n, size=(n // 2, 2))
    return np.concatenate([_tree(rng, n), chords])


def _relabel(rng, edges, n):
    labels = rng.permutation(n)
    return labels[edges]


# name -> (edges, n) for one seed
def _connected(rng):
    kind = [_path, _star, _cycle, _grid, _tree, _sparse][rng.integers(6)]
    n = int(rng.integers(3, 120))
    return kind(rng, n), None


def _disconnected(rng):
    parts, offset = [], 0
    for _ in range(int(rng.integers(2, 6))):
        edges, _ = _connected(rng)
        parts.append(edges + offset)
        offset = int(parts[-1].max()) + 1
    edges = np.concatenate(parts)
    return _relabel(rng, edges, offset), None


def _isolated_ids(rng):
    # Ids no pair names, between the others and after the largest (through n).
    edges, _ = _disconnected(rng)
    spread = rng.choice(int(edges.max()) * 3 + 3, size=int(edges.max()) + 1, replace=False)
    return spread[edges], int(spread.max()) + int(rng.integers(1, 20))


def _repeats_and_self_pairs(rng):
    edges, n = _isolated_ids(rng)
    repeats = edges[rng.integers(len(edges), size=len(edges) // 2)]
    flipped = repeats[:, ::-1]
    loops = np.repeat(rng.integers(int(edges.max()) + 1, size=(5, 1)), 2, axis=1)
    mixed = np.concatenate([edges, repeats, flipped, loops])
    return mixed[rng.permutation(len(mixed))], n


def _no_edges(rng):
    return np.empty((0, 2), dtype=np.int64), int(rng.integers(1, 10))


def _tiny(rng):
    # One vertex (a self-pair), or one edge.
    return (np.array([[0, 0]]) if rng.integers(2) else np.array([[0, 1]])), None


FAMILIES = {
    "connected": _connected,
    "disconnected": _disconnected,
    "isolated_ids": _isolated_ids,
    "repeats_self_pairs": _repeats_and_self_pairs,
    "no_edges": _no_edges,
    "tiny": _tiny,
}


def make(family, seed):
    rng = np.random.default_rng([seed, list(FAMILIES).index(family)])
    edges, n = FAMILIES[family](rng)
    return edges.astype(np.int64), n


def vertex_count(edges, n):
    return n if n is not None else (int(edges.max()) + 1 if len(edges) else 0)


def networkx_graph(edges, n):
    G = nx.Graph()
    G.add_nodes_from(range(vertex_count(edges, n)))
    G.add_edges_from(edges.tolist())
    return G


def per_component(G):
    """{node: eccentricity} by nx.eccentricity, one component at a time."""
    found = {}
    for component in nx.connected_components(G):
        found.update(nx.eccentricity(G.subgraph(component).copy()))
    return found


def oracle(edges, n):
    """Every vertex's eccentricity, index = id."""
    found = per_component(networkx_graph(edges, n))
    return np.array([found[v] for v in range(vertex_count(edges, n))], dtype=np.int64)
