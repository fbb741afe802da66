"""Edges given as arrays or sequences, turned into the library's graph.

Accepted: an (m, 2) array of pairs, a flat array of ends taken in pairs (as an edge-list
file holds them), or anything NumPy turns into one of those (a list of pairs, a pandas
frame of two integer columns). Ids must be integers of any NumPy integer dtype; floats,
booleans and objects are refused rather than cast, so that 1.5 never becomes 1. The
caller's objects are only read.
"""

import numbers
import operator

import numpy as np

from . import _ecc

# The largest vertex id an edge list may hold.
LARGEST_ID = 2147483646


def _array_of(edges):
    if isinstance(edges, np.ndarray):
        return edges
    if isinstance(edges, (str, bytes)):
        raise TypeError("edges must be an (m, 2) array of vertex ids or a sequence of pairs, not a string; "
                        "read a file with ecc.read_edge_list(path)")
    if not hasattr(edges, "__len__") and not hasattr(edges, "__array__"):
        try:
            edges = list(edges)
        except TypeError:
            raise TypeError("edges must be an (m, 2) array of vertex ids or a sequence of pairs, not "
                            f"{type(edges).__name__}") from None
    try:
        array = np.asarray(edges)
    except ValueError as e:
        raise ValueError(f"edges must be pairs of vertex ids, all of length 2 ({e})") from None
    if array.size == 0 and array.ndim == 1:
        return np.empty((0, 2), dtype=np.int64)
    if array.dtype.kind == "O":
        _refuse_huge_ints(array)
    return array


def _refuse_huge_ints(array):
    """A sequence holding Python ints beyond 64 bits becomes an object array: out of range,
    in the parser's words."""
    values = array.ravel()
    if values.size and all(isinstance(v, numbers.Integral) and not isinstance(v, bool) for v in values):
        worst = max(values, key=lambda v: -v if v < 0 else v)
        if not 0 <= worst <= LARGEST_ID:
            raise ValueError(f"edges: vertex id {worst} is out of range (0 to {LARGEST_ID})")


def _check_dtype(array):
    kind = array.dtype.kind
    if kind == "b":
        raise TypeError("edges must hold integer vertex ids, not booleans")
    if kind in "fc":
        raise TypeError(f"edges must hold integer vertex ids, not {array.dtype}: no float is cast silently; "
                        "if the values are whole numbers, pass edges.astype(numpy.int64)")
    if kind == "O":
        raise TypeError("edges must hold integer vertex ids, not Python objects: "
                        "pass an integer array, such as edges.astype(numpy.int64)")
    if kind not in "iu":
        raise TypeError(f"edges must hold integer vertex ids, not {array.dtype}")


def _columns(array):
    """The two columns of ends, as views where NumPy can make them."""
    if array.ndim == 2 and array.shape[1] == 2:
        return array[:, 0], array[:, 1]
    if array.ndim == 1:
        if array.shape[0] % 2:
            raise ValueError(f"edges: an odd number of ends ({array.shape[0]}): "
                             f"vertex id {array[-1]} has no partner")
        return array[0::2], array[1::2]
    raise ValueError(f"edges must be an (m, 2) array of pairs or a flat array of ends, not one of shape {array.shape}")


def vertex_count(n):
    """n as the library takes it: None, or a non-negative int."""
    if n is None:
        return None
    if isinstance(n, bool):
        raise TypeError("n must be an int (the number of vertices), not a bool")
    try:
        n = operator.index(n)
    except TypeError:
        raise TypeError(f"n must be an int (the number of vertices), not {type(n).__name__}") from None
    if n < 0:
        raise ValueError(f"n must be at least 0, not {n}")
    return min(n, np.iinfo(np.int64).max)


def graph_from_edges(edges, n=None):
    """The library's graph of edges, with n vertices when n is given (it must exceed every id)."""
    array = _array_of(edges)
    _check_dtype(array)
    if not array.dtype.isnative:
        array = array.astype(array.dtype.newbyteorder("="))
    first, second = _columns(array)
    try:
        return _ecc.graph_from_columns(first, second, vertex_count(n))
    except ValueError as e:
        # The library names the vertex count by its C++ parameter; here it is n.
        message = str(e)
        if message.startswith("vertex_count "):
            raise ValueError("n " + message[len("vertex_count "):]) from None
        raise
