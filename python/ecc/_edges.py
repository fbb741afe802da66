"""Edges given as arrays or sequences, turned into the library's graph.

Accepted: an (m, 2) array of pairs, a flat array of ends taken in pairs (as an edge-list
file holds them), or anything NumPy turns into one of those (a list of pairs, a pandas
frame of two integer columns, nullable Int64 ones included when no value is missing).
Ids must be integers of any NumPy integer dtype; floats, booleans and objects are
refused rather than cast, so that 1.5 never becomes 1. With relabel, ids are labels,
any of 0 .. 2**63 - 1. The caller's objects are only read.

Weights (weight=) come as a sequence beside the pairs, one per pair, as the column of an
(m, 3) array or frame holding them (weight=2, weight="length"); the ids are then the
other two columns, and an array's float ids are taken when they hold whole numbers
(NumPy makes a list of (u, v, 0.5) floats throughout). Integer weights become int64,
float ones float64; booleans and objects are refused. The library checks their values.

Refusals say what to do instead, in the terms the caller used: names (strings) go to
NetworkX, a frame of more than two columns gives its two id columns, and an id is
shown as given, however wide its dtype.
"""

import numbers
import operator

import numpy as np

from . import _ecc

# The largest vertex id an edge list may hold, and the largest label.
LARGEST_ID = 2147483646
LARGEST_LABEL = 2**63 - 1

_FOR_NAMES = ("for names, pass a NetworkX graph built from them (nx.from_pandas_edgelist(df) for a pandas "
              "frame); for integer ids far apart or beyond 2147483646, relabel=True")


def _largest(relabel):
    return LARGEST_LABEL if relabel else LARGEST_ID


def _is_frame(edges):
    return type(edges).__module__.partition(".")[0] == "pandas" and hasattr(edges, "columns") and \
        hasattr(edges, "dtypes")


def _from_frame(frame, weight=None):
    """A pandas frame as an (m, 2) array: its two columns, nullable integer ones without a
    missing value taken as their NumPy dtype. With weight, a column's name: (that array, the
    column's values), the ids being the other two."""
    if weight is not None:
        if weight not in frame.columns:
            raise ValueError(f"weight: the frame has no column {weight!r} (its columns: "
                             f"{', '.join(map(str, frame.columns))})")
        weights = frame[weight]
        if weights.isna().any():
            row = int(np.argmax(weights.isna().to_numpy()))
            raise ValueError(f"weight: row {row} (index {frame.index[row]!r}) has no value in column {weight!r}: "
                             "drop such rows first (df.dropna())")
        numpy_dtype = getattr(weights.dtype, "numpy_dtype", None)
        weights = weights.to_numpy(dtype=numpy_dtype) if numpy_dtype is not None else weights.to_numpy()
        ids = frame[[name for name in frame.columns if name != weight]]
        if len(ids.columns) != 2:
            raise ValueError(f"edges: a frame of {len(frame.columns)} columns with weight={weight!r}: pass its two id "
                             "columns and the weight's, three in all")
        return _from_frame(ids), weights
    names = list(frame.columns)
    if len(names) > 2:
        shown = ", ".join(map(str, names))
        weighted = f", or weight={names[2]!r} for a weighted graph" if len(names) == 3 else ""
        raise ValueError(f"edges: a frame of {len(names)} columns ({shown}): pass its two id columns, "
                         f"df[[{names[0]!r}, {names[1]!r}]]{weighted}")
    nullable = [getattr(dtype, "numpy_dtype", None) for dtype in frame.dtypes]
    if not names or not all(d is not None and d.kind in "iu" for d in nullable):
        return np.asarray(frame)
    missing = frame.isna().to_numpy()
    if missing.any():
        row, column = map(int, np.argwhere(missing)[0])
        raise ValueError(f"edges: row {row} (index {frame.index[row]!r}) has no value in column {names[column]!r}: "
                         "drop such rows first (df.dropna())")
    common = np.result_type(*nullable)
    if common.kind == "f":  # signed and 64-bit unsigned
        common = np.dtype(np.int64)
    return np.column_stack([frame[name].to_numpy(dtype=common) for name in names]) if len(names) == 2 else \
        frame.to_numpy(dtype=common)


def _array_of(edges, relabel):
    if isinstance(edges, np.ndarray):
        return edges
    if _is_frame(edges):
        return _from_frame(edges)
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
        _refuse_huge_ints(array, relabel)
    elif array.dtype.kind == "f" and array.size:
        # Python ints of int64 and of uint64 alone meet in float64: told as the ints they are.
        exact = np.asarray(edges, dtype=object)
        _refuse_huge_ints(exact, relabel)
    return array


def _refuse_huge_ints(array, relabel):
    """A sequence holding Python ints beyond 64 bits becomes an object array: out of range,
    in the parser's words."""
    values = array.ravel()
    if values.size and all(isinstance(v, numbers.Integral) and not isinstance(v, bool) for v in values):
        worst = max(values, key=lambda v: -v if v < 0 else v)
        if not 0 <= worst <= _largest(relabel):
            raise ValueError(f"edges: vertex id {worst} is out of range (0 to {_largest(relabel)})")


def _first_string(array):
    """The first str or bytes among the values, or None."""
    if array.dtype.kind in "US":
        return array.flat[0] if array.size else None
    for value in array.flat:
        if isinstance(value, (str, bytes)):
            return value
    return None


def _check_dtype(array):
    kind = array.dtype.kind
    if kind == "b":
        raise TypeError("edges must hold integer vertex ids, not booleans")
    if kind in "fc":
        raise TypeError(f"edges must hold integer vertex ids, not {array.dtype}: no float is cast silently; "
                        "if the values are whole numbers, pass edges.astype(numpy.int64)")
    if kind in "OUS":
        name = _first_string(array)
        if name is not None:
            raise TypeError(f"edges must hold integer vertex ids, not names such as {str(name)!r}: {_FOR_NAMES}")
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
    hint = "; for weights in its third column, weight=2" if array.ndim == 2 and array.shape[1] == 3 else ""
    raise ValueError(f"edges must be an (m, 2) array of pairs or a flat array of ends, not one of shape "
                     f"{array.shape}{hint}")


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


def _refuse_wide_unsigned(first, second, relabel):
    """Unsigned ids beyond int64 are out of range, told as given rather than as the
    library would see them."""
    if first.dtype.kind != "u" or first.dtype.itemsize < 8 or first.size == 0:
        return
    largest = _largest(relabel)
    beyond = (first > largest) | (second > largest)
    if beyond.any():
        index = int(np.argmax(beyond))
        value = first[index] if first[index] > largest else second[index]
        raise ValueError(f"pair at index {index}: vertex id {int(value)} is out of range (0 to {largest})")


_PLAIN_RANGE = f" is out of range (0 to {LARGEST_ID})"
_RELABEL_HINT = "; relabel=True reads ids up to 9223372036854775807"


def with_relabel_hint(message):
    """message, saying that relabel=True reads it when it refuses an id past the plain
    range but of 63 bits at most."""
    at = message.rfind("vertex id ")
    if at < 0 or not message.endswith(_PLAIN_RANGE):
        return message
    id_ = message[at + len("vertex id "):len(message) - len(_PLAIN_RANGE)].lstrip("+")
    if id_.isdigit() and int(id_) <= LARGEST_LABEL:
        return message + _RELABEL_HINT
    return message


def weights_array(weights, count=None):
    """weights as the library takes them: a one-dimensional int64 or float64 array, nothing
    cast that could change a value (a uint64 beyond int64 is refused in words)."""
    if isinstance(weights, (str, bytes)):
        raise TypeError("weight names an edge attribute (NetworkX, igraph) or a frame's column, "
                        "not anything of an array: pass the weights themselves")
    if not hasattr(weights, "__len__") and not hasattr(weights, "__array__"):
        weights = list(weights)
    values = np.asarray(weights)
    if values.dtype.kind == "O" and values.size and all(
            isinstance(w, numbers.Integral) and not isinstance(w, bool) for w in values.ravel()):
        worst = max(values.ravel(), key=abs)
        if not -2**63 <= worst < 2**63:
            raise ValueError(f"weight {worst} is out of range (int64)")
        values = values.astype(np.int64)
    if values.ndim != 1:
        raise ValueError(f"the weights must be one a pair, in one dimension, not of shape {values.shape}")
    kind = values.dtype.kind
    if kind == "b":
        raise TypeError("the weights must be numbers, not booleans")
    if kind == "u" and values.size and values.dtype.itemsize == 8 and int(values.max()) > np.iinfo(np.int64).max:
        raise ValueError(f"weight {int(values.max())} is out of range (int64)")
    if kind in "iu":
        values = values.astype(np.int64, copy=False)
    elif kind == "f":
        values = values.astype(np.float64, copy=False)
    else:
        raise TypeError(f"the weights must be integers or floats, not {values.dtype}")
    if count is not None and len(values) != count:
        raise ValueError(f"{len(values)} weights for {count} pairs: one a pair")
    return np.ascontiguousarray(values, dtype=values.dtype.newbyteorder("="))


def _whole_ids(array):
    """The id columns of an array that holds weights too: float ones taken when every value is
    a whole number (NumPy makes floats of a list of (u, v, 0.5))."""
    if array.dtype.kind == "f":
        if not np.all(np.isfinite(array)) or not np.all(array == np.floor(array)):
            raise TypeError(f"edges must hold integer vertex ids, not {array.dtype} ones with fractions: "
                            "no float is cast to an id")
        if array.size and np.abs(array).max() > 2**53:
            raise TypeError("edges: float ids beyond 2**53 are not exact: pass integer ids")
        return array.astype(np.int64)
    return array


def graph_from_edges(edges, n=None, relabel=False, weight=None, keep=False):
    """The library's graph of edges, with n vertices when n is given (it must exceed every id);
    with relabel, ids are labels and only those named are vertices. weight: None, the
    weights, or the column holding them (keep: copied into the graph, so that it pickles)."""
    if relabel and n is not None:
        raise TypeError("n is not taken with relabel=True: only the ids named are vertices")
    if weight is not None:
        if relabel:
            raise TypeError("relabel=True does not take weights: pass ids 0 .. 2147483646, or a NetworkX graph")
        return _weighted_graph(edges, n, weight, keep)
    try:
        return _graph_of_array(edges, n, relabel)
    except ValueError as e:
        hinted = str(e) if relabel else with_relabel_hint(str(e))
        if hinted == str(e):
            raise
        raise ValueError(hinted) from None


def _weighted_graph(edges, n, weight, keep):
    if _is_frame(edges):
        if isinstance(weight, (str, numbers.Integral)) and not isinstance(weight, bool):
            array, weights = _from_frame(edges, weight)
        else:
            array, weights = _from_frame(edges), weight
    elif isinstance(weight, numbers.Integral) and not isinstance(weight, bool):
        table = _array_of(edges, False)
        if table.ndim != 2 or table.shape[1] != 3 or not 0 <= weight <= 2:
            raise ValueError(f"weight={weight}: the column of weights of an (m, 3) array, 0 to 2; "
                             f"edges are of shape {table.shape}")
        weights = table[:, weight]
        array = _whole_ids(table[:, [c for c in range(3) if c != weight]])
    elif isinstance(weight, str):
        raise TypeError(f"weight={weight!r} names a column of a pandas frame or an edge attribute of a NetworkX "
                        "or igraph graph; for an array, pass the weights themselves or the column's index")
    else:
        array, weights = _array_of(edges, False), weight
    _check_dtype(array)
    if not array.dtype.isnative:
        array = array.astype(array.dtype.newbyteorder("="))
    first, second = _columns(array)
    _refuse_wide_unsigned(first, second, False)
    weights = weights_array(weights, len(first))
    try:
        return _ecc.graph_from_weighted_columns(first, second, weights, vertex_count(n), bool(keep))
    except ValueError as e:
        message = str(e)
        if message.startswith("vertex_count "):
            raise ValueError("n " + message[len("vertex_count "):]) from None
        raise


def _graph_of_array(edges, n, relabel):
    array = _array_of(edges, relabel)
    _check_dtype(array)
    if not array.dtype.isnative:
        array = array.astype(array.dtype.newbyteorder("="))
    first, second = _columns(array)
    _refuse_wide_unsigned(first, second, relabel)
    try:
        return _ecc.graph_from_columns(first, second, vertex_count(n), bool(relabel))
    except ValueError as e:
        # The library names the vertex count by its C++ parameter; here it is n.
        message = str(e)
        if message.startswith("vertex_count "):
            raise ValueError("n " + message[len("vertex_count "):]) from None
        raise
