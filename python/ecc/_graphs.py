"""NetworkX and igraph graphs as the library's graph, and results back in their terms.

A graph object is recognised by the package its class comes from, so neither library is
imported here: only a graph of theirs, already built by the caller, ever reaches them.
Both are read, never changed. Vertex i of the library's graph is the i-th node in the
graph's own order; parallel edges of a multigraph count once, self-loops join nothing.
Directed graphs are refused: the engine measures undirected distances, and a directed
graph's own eccentricities (nx.eccentricity) follow the arcs, so reading the arcs as
edges would give numbers that look like those and are not.
"""

from itertools import chain

import numpy as np

from . import _ecc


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


def networkx_graph(G):
    """(graph, nodes): the library's graph of G, and G's nodes in vertex order."""
    _refuse_directed(G.is_directed(), "G.to_undirected(as_view=True)")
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


def networkx_result(values, vertex_ids, nodes):
    """{node: eccentricity}, and the component's nodes when only it was computed."""
    if vertex_ids is None:
        return dict(zip(nodes, values.tolist())), None
    chosen = [nodes[i] for i in vertex_ids.tolist()]
    return dict(zip(chosen, values.tolist())), chosen


def igraph_graph(g):
    """The library's graph of g; vertex i is g's vertex i."""
    _refuse_directed(g.is_directed(), "g.as_undirected()")
    pairs = g.get_edgelist()
    ends = np.fromiter(chain.from_iterable(pairs), dtype=np.int64, count=2 * len(pairs))
    return _ecc.graph_from_columns(np.ascontiguousarray(ends[0::2]), np.ascontiguousarray(ends[1::2]), g.vcount())
