"""The package's functions: what a user calls, with the documentation help() shows."""

import collections
import html
import operator
import os
import sys

import numpy as np

from . import _ecc, _edges, _graphs

Graph = _ecc.Graph

_METHODS = ("auto", "groups", "bounds")


def from_edges(edges, n=None, *, relabel=False, weight=None, weights=None):
    """A Graph from edges, to compute on more than once.

    edges: an (m, 2) integer array of pairs, a flat integer array of ends taken in pairs,
    or a sequence of pairs (list of tuples, pandas frame of two integer columns). Ids are
    0 .. 2147483646; vertex i exists for every i up to the largest id.
    n: the number of vertices, when ids above the largest named should be vertices too
    (isolated, eccentricity 0); it must exceed every id.
    relabel: ids are labels, any of 0 .. 2**63 - 1, and only those named are vertices;
    results are then keyed by them. Not with n.
    weight (or weights): the graph is weighted, as for ecc.eccentricity; the Graph keeps a
    copy of its columns, so that it pickles.

        >>> g = ecc.Graph.from_edges([(0, 1), (1, 2)], n=5)
        >>> g
        <ecc.Graph with 5 vertices and 2 edges>
        >>> ecc.Graph.from_edges([(10**12, 7)], relabel=True)
        <ecc.Graph with 2 vertices and 1 edges>
        >>> ecc.Graph.from_edges([(0, 1), (1, 2)], weights=[2.5, 1])
        <ecc.Graph with 3 vertices and 2 weighted edges>
    """
    return _edges.graph_from_edges(edges, n, relabel, _weight_of(weight, weights), keep=True)


from_edges.__qualname__ = "Graph.from_edges"
Graph.from_edges = staticmethod(from_edges)
del from_edges


def _weight_of(weight, weights):
    """The one weight argument given: weight= as NetworkX names it, weights= as igraph does."""
    if weight is not None and weights is not None:
        raise TypeError("weight and weights are the same argument: give one")
    return weights if weight is None else weight


Progress = collections.namedtuple("Progress", "stage done total group groups searches")
Progress.__doc__ = """How far a reading or a computation got, as progress= is told it.

stage     "loading" (done: bytes read of total, 0 for a pipe), "landmarks" (landmark
          searches done of total) or "settling" (vertices settled of total)
group, groups   while settling by groups: the group being settled, and how many (0: none)
searches  breadth-first searches so far
"""


class _TextBar:
    """progress=True: one line on standard error, drawn over as it goes and ended after."""

    _UNITS = {"loading": "bytes", "landmarks": "searches", "settling": "vertices"}

    def __init__(self):
        self.last = None

    def __call__(self, p):
        of = f" of {p.total:,}" if p.total else ""
        line = f"ecc: {p.stage}: {p.done:,}{of} {self._UNITS.get(p.stage, '')}"
        if p.stage == "settling":
            line += f", {p.searches:,} searches"
        sys.stderr.write("\r" + line.ljust(79))
        sys.stderr.flush()
        self.last = p

    def end(self, finished):
        """The line ended; once the work has finished, drawn at its end first (the
        reports are throttled, so the last one told may be short of it)."""
        if self.last is None:
            return
        if finished and self.last.total and self.last.done < self.last.total:
            self(self.last._replace(done=self.last.total))
        sys.stderr.write("\n")
        sys.stderr.flush()


def _progress_relay(progress):
    """(what the core calls, the text bar or None) for a progress= argument."""
    if progress is None or progress is False:
        return None, None
    bar = None
    if progress is True:
        progress = bar = _TextBar()
    elif not callable(progress):
        raise TypeError(f"progress must be a callable, True or None, not {type(progress).__name__}")
    return (lambda *fields: progress(Progress(*fields))), bar


def _with_progress(progress, work):
    """work(relay), the text bar ended however it ends."""
    relay, bar = _progress_relay(progress)
    finished = False
    try:
        done = work(relay)
        finished = True
        return done
    finally:
        if bar is not None:
            bar.end(finished)


def read_edge_list(path, *, progress=None, relabel=False, weighted=False):
    """Reads an edge-list file into a Graph, without passing it through Python.

    The file is what the ecc program reads: decimal vertex ids taken in pairs, separated
    by any white space, one undirected edge per pair; lines starting with '#' or '%' are
    comments. relabel=True reads the ids as labels, as the program's --relabel does: any
    of 0 .. 2**63 - 1, only those named being vertices. weighted=True reads "u v w"
    lines, a DIMACS file's lengths or a MatrixMarket file's values as the edges' weights,
    exactly, as the program's --weighted does (not with relabel); results are then
    distances, as with weight= (ints when every weight is an integer, floats otherwise),
    and the Graph pickles with its weights. Errors are the program's:
    ValueError("web.txt:3: expected a vertex id, found 'x'"), MemoryError when the graph would not fit in memory. A file that cannot
    be opened raises OSError (FileNotFoundError, PermissionError, ...). Ctrl-C stops the
    reading. progress: as for ecc.compute (stage "loading", done: the bytes read).

        >>> g = ecc.read_edge_list("data/facebook_combined.txt")  # in the checkout
        >>> ecc.compute(g).diameter
        8
    """
    if relabel and weighted:
        raise TypeError("relabel=True does not take weights: weighted=True reads plain ids")
    path = os.fsdecode(os.fspath(path))
    if path != "-":
        # Python's own error for a file that cannot be opened, as every Python reader gives.
        with open(path, "rb"):
            pass
    try:
        return _with_progress(progress, lambda relay: _ecc.read_edge_list(path, relay, bool(relabel), bool(weighted)))
    except ValueError as e:
        hinted = str(e) if relabel or weighted else _edges.with_relabel_hint(str(e))
        if hinted == str(e):
            raise
        raise ValueError(hinted) from None


class Result:
    """What ecc.compute found, all from one computation.

    Attributes:
      eccentricity  every vertex's eccentricity, shaped as the graph was given:
                    a NumPy int32 array indexed by vertex id for edges or an ecc.Graph,
                    a dict {id: eccentricity} with relabel=True, ids ascending,
                    a dict {node: eccentricity} for a NetworkX graph,
                    a list for an igraph graph (index: vertex id).
      vertex_ids    None, or with largest_component or relabel=True the ids of the
                    vertices computed, ascending, in the order of eccentricity: an int64
                    array (a list of nodes for NetworkX).
      radius, diameter   the smallest and the largest eccentricity (0 without vertices).
      weighted      whether the eccentricities are distances (weight=) rather than hops:
                    they, the radius and the diameter are then ints when every weight
                    is an integer (decimals 0), floats otherwise (int64, float64 arrays).
      decimals      a weighted graph's k: its distances were summed exactly in units of
                    10**-k, each float weight taken as its shortest decimal text; 0 for hops.
      vertex_count, edge_count   of what was computed (the component with
                    largest_component); edges joining two different vertices.
      components    dict of the connected components of what was computed, a vertex
                    without neighbours being one of its own: count, largest (its
                    vertices), radius_within and diameter_within (the vertices of the
                    largest component holding a vertex of eccentricity r, d).
      work          dict of the engine's work counts: searches (breadth-first searches
                    in all), landmark_searches, bound_searches, measured_sources,
                    unreached_searches, refinement_iterations.

    to_pandas() gives the eccentricities as a pandas Series; to_svg() the ecc program's
    --plot chart (weighted: a bar per range of distances). In a notebook a Result shows its
    figures and that chart.
    """

    __slots__ = ("eccentricity", "vertex_ids", "radius", "diameter", "vertex_count", "edge_count", "work",
                 "components", "weighted", "decimals", "_values", "_name", "_whole", "_component_only", "_units")

    def __init__(self, eccentricity, vertex_ids, radius, diameter, vertex_count, edge_count, work,
                 components=None, values=None, name="", whole=(0, 0), component_only=False, weighted=False,
                 decimals=0, units=None):
        self.eccentricity = eccentricity
        self.vertex_ids = vertex_ids
        self.radius = radius
        self.diameter = diameter
        self.vertex_count = vertex_count
        self.edge_count = edge_count
        self.work = work
        self.components = components
        self.weighted = weighted
        self.decimals = decimals
        # The eccentricities in vertex order as computed (int32; weighted, int64 or float64),
        # whatever the shape given back; the name for the chart's title; the whole graph's
        # counts beside a component.
        self._values = values
        # A weighted result's exact distances for the chart: (int64 array in units of
        # 10^-decimals, radius, diameter in the same units).
        self._units = units
        self._name = name
        self._whole = whole
        self._component_only = component_only

    def __repr__(self):
        parts = f"radius={self.radius} diameter={self.diameter} vertices={self.vertex_count} edges={self.edge_count}"
        if self.weighted:
            parts += " weighted"
        if self.components and self.components["count"] > 1:
            parts += f" components={self.components['count']}"
        return f"<ecc.Result {parts} searches={self.work['searches']}>"

    def _ids(self):
        """The vertices in the order of the eccentricities: ids, nodes, or None for 0 .. n-1."""
        if isinstance(self.eccentricity, dict):
            return list(self.eccentricity)
        if self.vertex_ids is not None:
            return np.asarray(self.vertex_ids)
        return None

    def to_pandas(self):
        """The eccentricities as a pandas Series named "eccentricity", int32 (weighted:
        int64 or float64), indexed by vertex (named "vertex"): the ids, the nodes of a
        NetworkX graph, the component's with largest_component.

            >>> ecc.compute([(0, 1), (1, 2)]).to_pandas().to_dict()
            {0: 2, 1: 1, 2: 2}
        """
        import pandas as pd

        values = self._values if self._values is not None else np.asarray(
            list(self.eccentricity.values()) if isinstance(self.eccentricity, dict) else self.eccentricity,
            dtype=(np.int64 if self.decimals == 0 else np.float64) if self.weighted else np.int32)
        ids = self._ids()
        index = pd.RangeIndex(len(values), name="vertex") if ids is None else pd.Index(ids, name="vertex")
        return pd.Series(values, index=index, name="eccentricity")

    def to_svg(self, name=None):
        """The distribution of eccentricities as the ecc program's --plot draws it: SVG
        text, drawn by the same code. name goes in the title (default: the file read, or
        the kind of graph given). A weighted result's distances are binned, a bar per
        range of distances.

            >>> open("ecc.svg", "w").write(r.to_svg("web"))   # doctest: +SKIP
        """
        if self._values is None or self.components is None or (self.weighted and self._units is None):
            raise ValueError("this result holds no chart: it was not made by ecc.compute")
        title = self._name if name is None else str(name)
        if self.weighted:
            distances, radius, diameter = self._units
            return _ecc.plot_distance_svg(distances, self.decimals, self._component_only, radius, diameter,
                                          self.vertex_count, self.edge_count, self.components, title,
                                          self._whole[0], self._whole[1])
        return _ecc.plot_svg(self._values, self._component_only, self.radius, self.diameter, self.vertex_count, self.edge_count, self.components,
                             title, self._whole[0], self._whole[1])

    def _repr_svg_(self):
        return self.to_svg()

    def _repr_html_(self):
        rows = [("radius", self.radius), ("diameter", self.diameter)]
        if self.weighted:
            rows.append(("weighted", f"distances summed in units of 10^-{self.decimals}" if self.decimals else
                         "integer distances"))
        rows += [("vertices", f"{self.vertex_count:,}"), ("edges", f"{self.edge_count:,}")]
        if self.components:
            count = self.components["count"]
            rows.append(("components", f"{count:,}" + (
                f" (the largest: {self.components['largest']:,} vertices)" if count > 1 else "")))
        rows.append(("searches", f"{self.work['searches']:,}"))
        rows.append(("work", ", ".join(f"{k.replace('_', ' ')} {v:,}" for k, v in self.work.items()
                                       if k != "searches")))
        table = "".join(f"<tr><th style=\"text-align:left\">{html.escape(k)}</th><td style=\"text-align:left\">"
                        f"{html.escape(str(v))}</td></tr>" for k, v in rows)
        shown = f"<table>{table}</table>"
        if self._values is not None and self.components is not None:
            svg = self.to_svg()
            shown += "<div>" + svg[svg.index("<svg"):] + "</div>"
        return f"<div class=\"ecc-result\">{shown}</div>"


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
    if not isinstance(largest_component, (bool, np.bool_)):
        raise TypeError(f"largest_component must be True or False, not {type(largest_component).__name__}")
    return method, threads, bool(largest_component)


def _name_of(graph, edges, library):
    """What the chart's title calls the graph."""
    if isinstance(edges, Graph):
        return _ecc.graph_name(edges) or "an ecc.Graph"
    if library == "networkx":
        return str(getattr(edges, "name", "") or "a NetworkX graph")
    if library == "igraph":
        return "an igraph graph"
    return "an edge list"


def _graph_of(edges, n, relabel=False, weight=None):
    """(graph, temporary, library, nodes): the library's graph of edges, whether it is made
    here (and so may be given up), the package of a graph object, and NetworkX's nodes."""
    if isinstance(edges, Graph) and weight is not None:
        raise TypeError("weight is not taken with an ecc.Graph: it has its weights or none "
                        "(ecc.Graph.from_edges takes weight=)")
    library = _graphs.library_of(edges)
    if isinstance(edges, Graph) or library is not None:
        if n is not None:
            raise TypeError("n is for edge arrays only: a graph knows its own vertices")
        if relabel:
            raise TypeError("relabel is for edge arrays only: a graph knows its own vertices "
                            "(ecc.read_edge_list and ecc.Graph.from_edges take relabel=True)")
    nodes = None
    if isinstance(edges, Graph):
        return edges, False, None, None
    if library == "networkx":
        graph, nodes = _graphs.networkx_graph(edges, weight)
    elif library == "igraph":
        graph = _graphs.igraph_graph(edges, weight)
    else:
        graph = _edges.graph_from_edges(edges, n, relabel, weight)
    return graph, True, library, nodes


def compute(edges, n=None, *, method="auto", threads=1, largest_component=False, progress=None, relabel=False,
            weight=None, weights=None):
    """Every vertex's eccentricity, with the radius, the diameter and the work counts.

    Takes the same arguments as ecc.eccentricity and returns an ecc.Result; its
    .eccentricity is what ecc.eccentricity returns.

    Weighted (weight=), result.weighted is True, its eccentricity, radius and diameter
    are distances, and result.decimals says in what units they were summed.

    progress: a callable, called on the computing thread a few times a second at most
    (and at each new stage) with an ecc.Progress named tuple (stage, done, total, group,
    groups, searches): stage "landmarks" (searches done of total) then "settling"
    (vertices settled of total). True draws a line on standard error instead. Whatever
    the callable raises ends the computation and is raised from here.

        >>> r = ecc.compute(np.array([[0, 1], [1, 2], [3, 4]]))
        >>> r.eccentricity, r.radius, r.diameter
        (array([2, 1, 2, 1, 1], dtype=int32), 1, 2)
        >>> r.work["searches"] <= r.vertex_count
        True
    """
    method, threads, largest_component = _options(method, threads, largest_component)
    graph, temporary, library, nodes = _graph_of(edges, n, relabel, _weight_of(weight, weights))
    relabelled = graph.relabelled
    name = _name_of(graph, edges, library)
    whole = (graph.vertex_count, graph.edge_count) if largest_component else (0, 0)
    found = _with_progress(progress, lambda relay: _ecc.compute(graph, method, threads, largest_component,
                                                                temporary, relay))
    computed = values = found["eccentricity"]
    ids = found["vertex_ids"]
    if library == "networkx":
        values, ids = _graphs.networkx_result(values, ids, nodes)
    elif library == "igraph":
        values = values.tolist()
    elif relabelled:
        values = dict(zip(ids.tolist(), values.tolist()))
    return Result(values, ids, found["radius"], found["diameter"], found["vertex_count"], found["edge_count"],
                  found["work"], found["components"], computed, name, whole, largest_component, found["weighted"],
                  found["decimals"], found.get("distance_units"))


def _extremes(edges, n, method, threads, largest_component, progress, relabel, weight, center=False,
              periphery=False):
    """r and d alone, with the center's or the periphery's vertices as the graph names them."""
    method, threads, largest_component = _options(method, threads, largest_component)
    graph, temporary, library, nodes = _graph_of(edges, n, relabel, weight)
    found = _with_progress(progress, lambda relay: _ecc.compute(graph, method, threads, largest_component, temporary,
                                                                relay, extremes=True, center=center,
                                                                periphery=periphery))
    for part in ("center", "periphery"):
        ids = found[part].tolist()
        found[part] = [nodes[i] for i in ids] if library == "networkx" else ids
    return found


_FEW_VERTICES = """

    Takes every graph ecc.eccentricity takes, with its n, method, threads,
    largest_component, progress, relabel (the center and periphery then in labels) and
    weight; only the vertices that can still change r and d are settled, not every one. On a connected graph it is what NetworkX gives; on a disconnected one each
    vertex is measured within its own component, so a vertex without neighbours makes the
    radius 0 (the ecc program's r and d), where NetworkX raises. A graph without vertices
    gives 0 (an empty list)."""


def radius(G, n=None, *, method="auto", threads=1, largest_component=False, progress=None, relabel=False,
           weight=None, weights=None):
    """The radius: the smallest eccentricity, as nx.radius(G) (an int; weighted, a distance).{}

        >>> ecc.radius(nx.path_graph(5))
        2
    """
    return _extremes(G, n, method, threads, largest_component, progress, relabel, _weight_of(weight, weights))["radius"]


def diameter(G, n=None, *, method="auto", threads=1, largest_component=False, progress=None, relabel=False,
             weight=None, weights=None):
    """The diameter: the largest eccentricity, as nx.diameter(G) (an int; weighted, a distance).{}

        >>> ecc.diameter(np.array([[0, 1], [1, 2], [5, 6]]))
        2
    """
    return _extremes(G, n, method, threads, largest_component, progress, relabel, _weight_of(weight, weights))["diameter"]


def center(G, n=None, *, method="auto", threads=1, largest_component=False, progress=None, relabel=False,
           weight=None, weights=None):
    """The vertices whose eccentricity is the radius, as nx.center(G): a list of G's nodes
    (vertex indices for an igraph graph, ids for edges), in the graph's order.{}

        >>> ecc.center(nx.path_graph(5))
        [2]
        >>> ecc.center([(0, 1), (1, 2), (4, 5)])      # 3 is isolated: r = 0
        [3]
    """
    return _extremes(G, n, method, threads, largest_component, progress, relabel, _weight_of(weight, weights), center=True)["center"]


def periphery(G, n=None, *, method="auto", threads=1, largest_component=False, progress=None, relabel=False,
              weight=None, weights=None):
    """The vertices whose eccentricity is the diameter, as nx.periphery(G): a list of G's
    nodes (vertex indices for an igraph graph, ids for edges), in the graph's order.{}

        >>> ecc.periphery(nx.path_graph(5))
        [0, 4]
    """
    return _extremes(G, n, method, threads, largest_component, progress, relabel, _weight_of(weight, weights), periphery=True)["periphery"]


for _asked in (radius, diameter, center, periphery):
    _asked.__doc__ = _asked.__doc__.format(_FEW_VERTICES)
del _asked


def _missing_node(node):
    """NetworkX's own error for a node G does not hold, as nx.eccentricity raises it."""
    error = getattr(sys.modules.get("networkx"), "NetworkXError", KeyError)
    return error(f"node {node!r} is not in the graph")


def _asked_ids(v):
    """v as an int64 array of ids, and whether it was a single id."""
    if isinstance(v, (bool, np.bool_)):
        raise TypeError("v must be a vertex id or an iterable of them, not a bool")
    try:
        return np.array([operator.index(v)], dtype=np.int64), True
    except TypeError:
        pass
    except OverflowError:
        raise ValueError(f"vertex {v} is not in the graph") from None
    if isinstance(v, (str, bytes)) or not hasattr(v, "__iter__"):
        raise TypeError(f"v must be a vertex id or an iterable of them, not {type(v).__name__}")
    listed = v if isinstance(v, np.ndarray) else list(v)
    if len(listed) == 0:
        return np.empty(0, dtype=np.int64), False
    ids = np.asarray(listed)
    if ids.dtype.kind not in "iu" or ids.ndim != 1:
        raise TypeError("v must hold integer vertex ids, one after another: nothing is cast")
    if ids.dtype.kind == "u" and len(ids) and int(ids.max()) > np.iinfo(np.int64).max:
        raise ValueError(f"vertex {int(ids.max())} is not in the graph")
    return np.ascontiguousarray(ids, dtype=np.int64), False


def _few(edges, n, v, method, threads, largest_component, progress, relabel, weight):
    """ecc.eccentricity(edges, v=v): only v's vertices settled."""
    method, threads, largest_component = _options(method, threads, largest_component)
    graph, _, library, nodes = _graph_of(edges, n, relabel, weight)
    if library == "networkx":
        if v in edges:
            asked, single = [v], True
        elif isinstance(v, (str, bytes)) or not hasattr(v, "__iter__"):
            raise _missing_node(v)
        else:
            asked, single = list(v), False
        index = dict(zip(nodes, range(len(nodes))))
        ids = np.empty(len(asked), dtype=np.int64)
        for at, node in enumerate(asked):
            try:
                ids[at] = index[node]
            except (KeyError, TypeError):  # an unhashable one is no node either
                raise _missing_node(node) from None
    else:
        ids, single = _asked_ids(v)
    try:
        values = _with_progress(progress, lambda relay: _ecc.compute_vertices(graph, ids, method, threads,
                                                                              largest_component, relay))
    except ValueError as e:
        if library != "networkx":
            raise
        # The library names the vertex by its index; the user knows it by its node.
        message = str(e)
        for node, i in zip(asked, ids.tolist()):
            if message.startswith(f"vertex {i} "):
                raise ValueError(f"node {node!r}" + message[len(f"vertex {i}"):]) from None
        raise
    if single:
        return values[0].item()
    if library == "networkx":
        return dict(zip(asked, values.tolist()))
    if graph.relabelled:
        return dict(zip(ids.tolist(), values.tolist()))
    if library == "igraph":
        return values.tolist()
    return values


def eccentricity(edges, n=None, *, v=None, method="auto", threads=1, largest_component=False, progress=None,
                 relabel=False, weight=None, weights=None):
    """Every vertex's eccentricity: its largest hop distance to any vertex it reaches (with
    weight=, its largest distance: the least sum of weights along a path).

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
    v       None (every vertex), or the vertices wanted, as in nx.eccentricity(G, v=...):
            a node (an id, an igraph vertex index) gives its eccentricity as an int; an
            iterable of them gives a dict {node: eccentricity} for a NetworkX graph, a
            list in the order given for an igraph graph, an int32 array in the order given
            (repeats kept) otherwise. Only those vertices are settled, not every one. A
            node the graph does not hold raises networkx.NetworkXError for a NetworkX
            graph (as nx.eccentricity does for a single node; it skips missing ones in a
            list, which here raise too), ValueError naming the id otherwise. With
            relabel=True the ids are labels and an iterable gives a dict {id: eccentricity}.
    relabel for edge arrays and sequences: ids are labels, any of 0 .. 2**63 - 1 (SNAP,
            Twitter or database ids), and only those named are vertices. Not with n, nor
            with weight.
    weight  None (hops), or the edges' weights, non-negative (weights= is the same):
            - NetworkX: an edge attribute's name, as nx.eccentricity(G, sp=...) measures
              with nx.all_pairs_dijkstra_path_length(G, weight="weight"); an edge without
              it counts 1, of a multigraph's parallel edges the lightest counts. A callable
              raises TypeError;
            - igraph: an edge attribute's name or a sequence, one weight an edge;
            - an (m, 2) array or sequence of pairs: a sequence, one weight a pair; an (m, 3)
              array (or list of triples): weight=2, the column holding them, the ids being
              the other two (whole-number floats taken as ids);
            - a pandas frame: a column's name (weight="length") beside two id columns.
            Of repeated pairs the lightest counts. Integer weights are summed as integers
            and the results are ints (int64 arrays); float weights are taken as their
            shortest decimal text (0.1 is 1/10, not the double nearest it) and summed
            exactly in units of 10**-k, k their most decimals, and the results are the
            floats nearest those exact sums (float64 arrays). On weights such as 0.1 a
            result may so differ in the last bits from NetworkX's, which adds floats;
            on integers and on halves, quarters and the like they are the same. A
            negative, nan or infinite weight raises ValueError with the library's words.
    method  how vertices are settled; the results are the same, only the time differs.
            "auto" (the default): the fastest or near it on every graph measured.
            "groups": for small worlds (social, co-authorship graphs); slow on
            long-distance graphs (roads, lattices: minutes where "auto" takes seconds).
            "bounds": for roads, lattices and trees; slow on small worlds (the dblp
            co-authorship graph: 156 s where "auto" takes 3.1 s).
    threads how many threads compute (0: every core); the results are the same.
    largest_component  compute only the largest connected component (ties: the one
            holding the smallest id); ecc.compute(...).vertex_ids then names its vertices.
    progress a callable told how far the computation got, a few times a second at most,
            or True for a line on standard error; see ecc.compute.

    Returns, by what edges is:
      - NumPy int32 array, entry i the eccentricity of vertex i (0 for a vertex without
        neighbours), for arrays, sequences and ecc.Graph;
      - dict {id: eccentricity}, ids ascending, with relabel=True (or a relabelled Graph);
      - dict {node: eccentricity} for a NetworkX graph, like nx.eccentricity(G), except
        that a disconnected graph is measured component by component instead of raising;
      - list of ints for an igraph graph, like g.eccentricity() (which gives floats).
    Weighted, the same shapes with distances: int64 or float64 arrays, ints or floats.
    With largest_component, only the component's vertices, in id (node) order; with v,
    v's vertices must be in the component (ValueError otherwise).

    Raises TypeError for a wrong type (float, bool or object ids: nothing is cast
    silently; names, which a NetworkX graph takes; a directed graph; n with a graph object; largest_component not a bool;
    progress neither callable, True nor None), ValueError for a wrong value with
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
        >>> ecc.eccentricity(nx.path_graph(5), v=[4, 2])
        {4: 4, 2: 2}
        >>> ecc.eccentricity(np.array([[0, 1], [1, 2]]), v=0)
        2
        >>> G = nx.Graph([("a", "b", {"km": 2.5}), ("b", "c", {"km": 1})])
        >>> ecc.eccentricity(G, weight="km")
        {'a': 3.5, 'b': 2.5, 'c': 3.5}
        >>> ecc.eccentricity(np.array([[0, 1, 4], [1, 2, 3]]), weight=2)
        array([7, 4, 7])
        >>> ecc.eccentricity(ecc.read_edge_list("web.txt"), threads=0)   # doctest: +SKIP
    """
    if v is not None:
        return _few(edges, n, v, method, threads, largest_component, progress, relabel, _weight_of(weight, weights))
    return compute(edges, n, method=method, threads=threads, largest_component=largest_component,
                   progress=progress, relabel=relabel, weight=weight, weights=weights).eccentricity
