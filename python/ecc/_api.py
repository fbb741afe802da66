"""The package's functions: what a user calls, with the documentation help() shows."""

import operator
import os

from . import _ecc, _edges, _graphs

Graph = _ecc.Graph

_METHODS = ("auto", "groups", "bounds")


def from_edges(edges, n=None):
    """A Graph from edges, to compute on more than once.

    edges: an (m, 2) integer array of pairs, a flat integer array of ends taken in pairs,
    or a sequence of pairs (list of tuples, pandas frame of two integer columns). Ids are
    0 .. 2147483646; vertex i exists for every i up to the largest id.
    n: the number of vertices, when ids above the largest named should be vertices too
    (isolated, eccentricity 0); it must exceed every id.

        >>> g = ecc.Graph.from_edges([(0, 1), (1, 2)], n=5)
        >>> g
        <ecc.Graph with 5 vertices and 2 edges>
    """
    return _edges.graph_from_edges(edges, n)


from_edges.__qualname__ = "Graph.from_edges"
Graph.from_edges = staticmethod(from_edges)
del from_edges


def read_edge_list(path):
    """Reads an edge-list file into a Graph, without passing it through Python.

    The file is what the ecc program reads: decimal vertex ids taken in pairs, separated
    by any white space, one undirected edge per pair; lines starting with '#' or '%' are
    comments. Errors are the program's: ValueError("web.txt:3: expected a vertex id,
    found 'x'"), MemoryError when the graph would not fit in memory. A file that cannot
    be opened raises OSError (FileNotFoundError, PermissionError, ...). Ctrl-C stops the
    reading.

        >>> g = ecc.read_edge_list("data/facebook_combined.txt")  # in the checkout
        >>> ecc.compute(g).diameter
        8
    """
    path = os.fsdecode(os.fspath(path))
    if path != "-":
        # Python's own error for a file that cannot be opened, as every Python reader gives.
        with open(path, "rb"):
            pass
    return _ecc.read_edge_list(path)


class Result:
    """What ecc.compute found, all from one computation.

    Attributes:
      eccentricity  every vertex's eccentricity, shaped as the graph was given:
                    a NumPy int32 array indexed by vertex id for edges or an ecc.Graph,
                    a dict {node: eccentricity} for a NetworkX graph,
                    a list for an igraph graph (index: vertex id).
      vertex_ids    None, or with largest_component the vertices computed, in the order
                    of eccentricity: an int32 array of ids (a list of nodes for NetworkX).
      radius, diameter   the smallest and the largest eccentricity (0 without vertices).
      vertex_count, edge_count   of what was computed (the component with
                    largest_component); edges joining two different vertices.
      work          dict of the engine's work counts: searches (breadth-first searches
                    in all), landmark_searches, bound_searches, measured_sources,
                    unreached_searches, refinement_iterations.
    """

    __slots__ = ("eccentricity", "vertex_ids", "radius", "diameter", "vertex_count", "edge_count", "work")

    def __init__(self, eccentricity, vertex_ids, radius, diameter, vertex_count, edge_count, work):
        self.eccentricity = eccentricity
        self.vertex_ids = vertex_ids
        self.radius = radius
        self.diameter = diameter
        self.vertex_count = vertex_count
        self.edge_count = edge_count
        self.work = work

    def __repr__(self):
        return (f"<ecc.Result radius={self.radius} diameter={self.diameter} vertices={self.vertex_count} "
                f"edges={self.edge_count} searches={self.work['searches']}>")


def _options(method, threads, largest_component):
    if not isinstance(method, str):
        raise TypeError(f"method must be a str, one of {', '.join(map(repr, _METHODS))}")
    if method not in _METHODS:
        raise ValueError(f"method must be one of {', '.join(map(repr, _METHODS))}, not {method!r}")
    if isinstance(threads, bool):
        raise TypeError("threads must be an int (0: every core), not a bool")
    try:
        threads = operator.index(threads)
    except TypeError:
        raise TypeError(f"threads must be an int (0: every core), not {type(threads).__name__}") from None
    if not 0 <= threads < 2**32:
        raise ValueError(f"threads must be at least 0 (0: every core), not {threads}")
    return method, threads, bool(largest_component)


def compute(edges, n=None, *, method="auto", threads=1, largest_component=False):
    """Every vertex's eccentricity, with the radius, the diameter and the work counts.

    Takes the same arguments as ecc.eccentricity and returns an ecc.Result; its
    .eccentricity is what ecc.eccentricity returns.

        >>> r = ecc.compute(np.array([[0, 1], [1, 2], [3, 4]]))
        >>> r.eccentricity, r.radius, r.diameter
        (array([2, 1, 2, 1, 1], dtype=int32), 1, 2)
        >>> r.work["searches"] <= r.vertex_count
        True
    """
    method, threads, largest_component = _options(method, threads, largest_component)
    library = _graphs.library_of(edges)
    temporary = True
    if isinstance(edges, Graph) or library is not None:
        if n is not None:
            raise TypeError("n is for edge arrays only: a graph knows its own vertices")
    if isinstance(edges, Graph):
        graph, temporary = edges, False
    elif library == "networkx":
        graph, nodes = _graphs.networkx_graph(edges)
    elif library == "igraph":
        graph = _graphs.igraph_graph(edges)
    else:
        graph = _edges.graph_from_edges(edges, n)
    found = _ecc.compute(graph, method, threads, largest_component, temporary)
    values, ids = found["eccentricity"], found["vertex_ids"]
    if library == "networkx":
        values, ids = _graphs.networkx_result(values, ids, nodes)
    elif library == "igraph":
        values = values.tolist()
    return Result(values, ids, found["radius"], found["diameter"], found["vertex_count"], found["edge_count"],
                  found["work"])


def eccentricity(edges, n=None, *, method="auto", threads=1, largest_component=False):
    """Every vertex's eccentricity: its largest hop distance to any vertex it reaches.

    edges   the graph, any of:
            - an (m, 2) NumPy array of integer vertex ids, any integer dtype, one
              undirected edge a row (a flat array of ends taken in pairs works too);
            - a sequence of pairs, such as [(0, 1), (1, 2)], or a pandas frame of two
              integer columns;
            - an ecc.Graph, from ecc.read_edge_list(path) or ecc.Graph.from_edges;
            - an undirected NetworkX graph (Graph, MultiGraph, views), any node labels;
            - an undirected igraph Graph.
            Ids are 0 .. 2147483646; there is a vertex for every id up to the largest.
            Repeated pairs change nothing; a self-pair (v, v) joins nothing.
    n       number of vertices, for edge arrays and sequences only: ids above the largest
            named up to n - 1 become isolated vertices. None: the largest id plus 1.
    method  how vertices are settled; the results are the same, only the time differs.
            "auto" (the default): the fastest or near it on every graph measured.
            "groups": for small worlds (social, co-authorship graphs); slow on
            long-distance graphs (roads, lattices: minutes where "auto" takes seconds).
            "bounds": for roads, lattices and trees; slow on small worlds (the dblp
            co-authorship graph: 156 s where "auto" takes 3.1 s).
    threads how many threads compute (0: every core); the results are the same.
    largest_component  compute only the largest connected component (ties: the one
            holding the smallest id); ecc.compute(...).vertex_ids then names its vertices.

    Returns, by what edges is:
      - NumPy int32 array, entry i the eccentricity of vertex i (0 for a vertex without
        neighbours), for arrays, sequences and ecc.Graph;
      - dict {node: eccentricity} for a NetworkX graph, like nx.eccentricity(G), except
        that a disconnected graph is measured component by component instead of raising;
      - list of ints for an igraph graph, like g.eccentricity() (which gives floats).
    With largest_component, only the component's vertices, in id (node) order.

    Raises TypeError for a wrong type (float, bool or object ids: nothing is cast
    silently; a directed graph; n with a graph object), ValueError for a wrong value with
    the ecc program's words (a negative id, an id too large, n not above every id, an odd
    number of ends, a wrong shape), MemoryError when the graph would not fit in memory
    (before it is taken), KeyboardInterrupt on Ctrl-C, which stops the computation within
    about a tenth of a second. The caller's objects are only read. The computation runs
    with the interpreter's lock released, so other Python threads run meanwhile.

    Examples:
        >>> import numpy as np, networkx as nx, ecc
        >>> ecc.eccentricity(np.array([[0, 1], [1, 2]]), n=4)
        array([2, 1, 2, 0], dtype=int32)
        >>> ecc.eccentricity(nx.Graph([("a", "b"), ("b", "c"), ("x", "y")]))
        {'a': 2, 'b': 1, 'c': 2, 'x': 1, 'y': 1}
        >>> ecc.eccentricity(ecc.read_edge_list("web.txt"), threads=0)   # doctest: +SKIP
    """
    return compute(edges, n, method=method, threads=threads, largest_component=largest_component).eccentricity
