"""Exact eccentricities of undirected graphs, by hops or by weighted distance, fast.

The eccentricity of a vertex is its largest hop distance to any vertex it reaches (with
weight=, its largest distance, the least sum of weights along a path); on a
graph of several components each vertex is measured within its own, and a vertex without
neighbours has eccentricity 0. The radius is the smallest eccentricity, the diameter the
largest. Every result is exact, whatever the method or the number of threads.

    >>> import ecc
    >>> ecc.eccentricity([(0, 1), (1, 2), (2, 3)])
    array([3, 2, 2, 3], dtype=int32)
    >>> r = ecc.compute([(0, 1), (1, 2), (2, 3)])
    >>> r.radius, r.diameter
    (2, 3)

Graphs come as edge arrays or sequences of pairs, NetworkX or igraph graphs, or an
ecc.Graph (from ecc.read_edge_list or ecc.Graph.from_edges); weight= names their weights
as each of them holds them (an edge attribute, a column, a sequence), and integer weights
give int distances, others floats, summed exactly as decimals. Functions: eccentricity,
compute, read_edge_list, and radius, diameter, center, periphery (which settle only the
vertices that can change r and d, as eccentricity(G, v=...) settles only v's); see
help() on each. An ecc.Result gives a pandas Series (to_pandas) and the ecc program's
chart (to_svg), and shows both in a notebook.
"""

from ._ecc import version as __version__
from ._api import (Graph, Progress, Result, center, compute, diameter, eccentricity, periphery, radius,
                   read_edge_list)

__all__ = ["Graph", "Progress", "Result", "center", "compute", "diameter", "eccentricity", "periphery", "radius",
           "read_edge_list"]

# help() and tracebacks name them as the user reaches them.
for _public in (Graph, Progress, Result, center, compute, diameter, eccentricity, periphery, radius, read_edge_list):
    _public.__module__ = __name__
del _public
