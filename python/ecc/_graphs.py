"""NetworkX and igraph graphs as the library's graph, and results back in their terms.

A graph object is recognised by the package its class comes from, so neither library is
imported here: only a graph of theirs, already built by the caller, ever reaches them.
Both are read, never changed. Vertex i of the library's graph is the i-th node in the
graph's own order; parallel edges of a multigraph count once, self-loops join nothing.
Directed graphs are refused: the engine measures undirected distances, and a directed
graph's own eccentricities (nx.eccentricity) follow the arcs, so reading the arcs as
edges would give numbers that look like those and are not.

Weighted, as NetworkX weighs: weight names an edge attribute, an edge without it counting
1, and of a multigraph's parallel edges the lightest counts (the library keeps the
lightest of repeated pairs); a callable is refused. igraph's are an attribute name or a
sequence, one weight an edge, as g.distances(weights=...) takes them.
"""

from itertools import chain

import numpy as np

from . import _ecc, _edges


def library_of(obj):
    """'networkx', 'igraph' or None: the package whose graph class obj is an instance of."""
    for cls in type(obj).__mro__:
        top = cls.__module__.partition(".")[0]
        if top == "networkx" and hasattr(obj, "adj"):
            return "networkx"
        if top == "igraph" and hasattr(obj, "get_edgelist"):
            return "igraph"
    return None


def _refuse_directed(directed, convert):
    if directed:
        raise TypeError("the graph is directed; eccentricities here are those of undirected graphs: "
                        f"pass {convert} to read its arcs as edges")


def networkx_graph(G, weight=None):
    """(graph, nodes): the library's graph of G, and G's nodes in vertex order; weighted by
    the edge attribute weight unless it is None."""
    _refuse_directed(G.is_directed(), "G.to_undirected(as_view=True)")
    if weight is not None:
        return _weighted_networkx_graph(G, weight)
    # The adjacency mapping itself: iterating it runs at C speed, unlike the public views.
    adjacency = getattr(G, "_adj", None)
    if not isinstance(adjacency, dict):
        adjacency = G.adj
    nodes = list(adjacency)
    count = len(nodes)
    degrees = np.fromiter(map(len, adjacency.values()), dtype=np.int64, count=count)
    listed = chain.from_iterable(adjacency.values())
    if nodes != list(range(count)):
        listed = map(dict(zip(nodes, range(count))).__getitem__, listed)
    # else every node is its own index, as in a graph built from an edge list: no lookups.
    neighbours = np.fromiter(listed, dtype=np.int64, count=int(degrees.sum()))
    owners = np.repeat(np.arange(count, dtype=np.int64), degrees)
    # Each edge is listed at both ends; the end with the smaller index keeps it.
    once = owners <= neighbours
    return _ecc.graph_from_columns(owners[once], neighbours[once], count), nodes


def _weighted_networkx_graph(G, weight):
    if callable(weight):
        raise TypeError("weight must name an edge attribute; a callable is not taken (compute its values "
                        "into an attribute first: nx.set_edge_attributes)")
    try:
        hash(weight)
    except TypeError:
        raise TypeError(f"weight must name an edge attribute, not {type(weight).__name__}") from None
    nodes = list(G.adj)
    index = dict(zip(nodes, range(len(nodes))))
    first, second, weights = [], [], []
    # Every parallel edge of a multigraph with its own weight: the library keeps the lightest.
    listed = G.edges(keys=False, data=weight, default=1) if G.is_multigraph() else G.edges(data=weight, default=1)
    for u, v, w in listed:
        first.append(index[u])
        second.append(index[v])
        weights.append(w)
    values = _edges.weights_array(weights)
    return _ecc.graph_from_weighted_columns(np.array(first, dtype=np.int64), np.array(second, dtype=np.int64),
                                            values, len(nodes), False), nodes


def networkx_result(values, vertex_ids, nodes):
    """{node: eccentricity}, and the component's nodes when only it was computed."""
    if vertex_ids is None:
        return dict(zip(nodes, values.tolist())), None
    chosen = [nodes[i] for i in vertex_ids.tolist()]
    return dict(zip(chosen, values.tolist())), chosen


def igraph_graph(g, weights=None):
    """The library's graph of g; vertex i is g's vertex i. weights: None, an edge attribute's
    name or one weight an edge."""
    _refuse_directed(g.is_directed(), "g.as_undirected()")
    pairs = g.get_edgelist()
    ends = np.fromiter(chain.from_iterable(pairs), dtype=np.int64, count=2 * len(pairs))
    if weights is not None:
        if isinstance(weights, str):
            if weights not in g.es.attributes():
                raise ValueError(f"weights: the graph has no edge attribute {weights!r} (its attributes: "
                                 f"{', '.join(g.es.attributes()) or 'none'})")
            weights = g.es[weights]
        values = _edges.weights_array(weights, len(pairs))
        return _ecc.graph_from_weighted_columns(np.ascontiguousarray(ends[0::2]), np.ascontiguousarray(ends[1::2]),
                                                values, g.vcount(), False)
    return _ecc.graph_from_columns(np.ascontiguousarray(ends[0::2]), np.ascontiguousarray(ends[1::2]), g.vcount())
