"""Bad arguments raise TypeError or ValueError in the program's words, too large a graph
MemoryError before anything is taken, and none of them leaves anything changed."""

import os

import networkx as nx
import numpy as np
import pytest

import ecc

LARGEST = 2147483646

# (edges, n, exception, words the message holds)
BAD_EDGES = [
    ([(0, 1), (-1, 2)], None, ValueError, "pair at index 1: vertex id -1 is out of range (0 to 2147483646)"),
    (np.array([[0, LARGEST + 1]]), None, ValueError, "vertex id 2147483647 is out of range (0 to 2147483646)"),
    (np.array([[0, 2**63 - 1]], dtype=np.int64), None, ValueError, "is out of range (0 to 2147483646)"),
    (np.array([[0, 2**64 - 1]], dtype=np.uint64), None, ValueError, "is out of range (0 to 2147483646)"),
    (np.array([[0, -5]], dtype=np.int8), None, ValueError, "vertex id -5 is out of range"),
    ([(0, 2**70)], None, ValueError, f"vertex id {2**70} is out of range (0 to 2147483646)"),
    (np.array([0, 1, 2]), None, ValueError, "an odd number of ends (3): vertex id 2 has no partner"),
    ([0, 1, 1, 2, 7], None, ValueError, "vertex id 7 has no partner"),
    (np.array([[0.0, 1.0]]), None, TypeError, "not float64: no float is cast silently"),
    (np.array([[0, 1]], dtype=np.float32), None, TypeError, "not float32"),
    ([(0, 1.5)], None, TypeError, "no float is cast silently"),
    ([(0, 1.0)], None, TypeError, "no float is cast silently"),
    (np.array([[True, False]]), None, TypeError, "not booleans"),
    (np.array([[0, 1]], dtype=object), None, TypeError, "Python objects"),
    ([(0, "1")], None, TypeError, "integer vertex ids"),
    (np.array([[0, 1]], dtype=complex), None, TypeError, "not complex128"),
    (np.array([["0", "1"]]), None, TypeError, "integer vertex ids"),
    ("0 1\n1 2", None, TypeError, "not a string; read a file with ecc.read_edge_list(path)"),
    (42, None, TypeError, "not int"),
    (np.zeros((3, 3), dtype=int), None, ValueError, "not one of shape (3, 3)"),
    (np.zeros((2, 2, 2), dtype=int), None, ValueError, "not one of shape (2, 2, 2)"),
    (np.int64(3), None, ValueError, "not one of shape ()"),
    ([(0, 1), (1, 2, 3)], None, ValueError, "all of length 2"),
    ([(0, 5)], 3, ValueError, "n 3 is not above the largest id, 5"),
    ([(0, 5)], 5, ValueError, "n 5 is not above the largest id, 5"),
    ([(0, 1)], -1, ValueError, "n must be at least 0"),
    ([(0, 1)], 2**31, ValueError, "out of range (0 to 2147483647)"),
    ([(0, 1)], 2**80, ValueError, "out of range (0 to 2147483647)"),
    ([(0, 1)], 3.0, TypeError, "n must be an int"),
    ([(0, 1)], True, TypeError, "not a bool"),
    ([(0, 1)], "3", TypeError, "n must be an int"),
]


@pytest.mark.parametrize("edges,n,error,words", BAD_EDGES, ids=[f"{i}:{c[3][:30]}" for i, c in enumerate(BAD_EDGES)])
def test_bad_edges(edges, n, error, words):
    with pytest.raises(error) as raised:
        ecc.eccentricity(edges, n)
    assert words in str(raised.value)
    with pytest.raises(error):
        ecc.Graph.from_edges(edges, n)


BAD_OPTIONS = [
    ({"method": "fast"}, ValueError, "method must be one of 'auto', 'groups', 'bounds', not 'fast'"),
    ({"method": None}, TypeError, "method must be a str"),
    ({"threads": -1}, ValueError, "threads must be at least 0"),
    ({"threads": 2**40}, ValueError, "threads must be at least 0"),
    ({"threads": 1.0}, TypeError, "threads must be an int"),
    ({"threads": True}, TypeError, "not a bool"),
]


@pytest.mark.parametrize("options,error,words", BAD_OPTIONS, ids=[str(c[0]) for c in BAD_OPTIONS])
def test_bad_options(options, error, words):
    with pytest.raises(error) as raised:
        ecc.eccentricity([(0, 1)], **options)
    assert words in str(raised.value)


# What a pandas user meets first, and what each message sends them to do.
FRAMES = {
    "names": (lambda pd: pd.DataFrame({"source": ["alice", "bob"], "target": ["bob", "carol"]}), TypeError,
              "not names such as 'alice': for names, pass a NetworkX graph built from them "
              "(nx.from_pandas_edgelist(df) for a pandas frame); for integer ids far apart or beyond 2147483646, "
              "relabel=True"),
    "string_dtype_names": (lambda pd: pd.DataFrame({"a": ["x", "y"], "b": ["y", "z"]}, dtype="string"), TypeError,
                           "nx.from_pandas_edgelist(df)"),
    "weighted_floats": (lambda pd: pd.DataFrame({"source": [0.0, 1.0], "target": [1.0, 2.0], "weight": [0.5, 2.5]}),
                        ValueError, "edges: a frame of 3 columns (source, target, weight): pass its two id columns, "
                        "df[['source', 'target']]"),
    "weighted_ints": (lambda pd: pd.DataFrame({"u": [0, 1], "v": [1, 2], "w": [5, 6]}), ValueError,
                      "pass its two id columns, df[['u', 'v']], or weight='w' for a weighted graph"),
    "nullable_with_a_missing_value": (
        lambda pd: pd.DataFrame({"source": pd.array([0, 1, 2], dtype="Int64"),
                                 "target": pd.array([1, None, 3], dtype="Int64")}, index=[10, 20, 30]),
        ValueError, "edges: row 1 (index 20) has no value in column 'target': drop such rows first (df.dropna())"),
}


@pytest.mark.parametrize("kind", FRAMES)
def test_frames_are_told_what_to_do(kind):
    pd = pytest.importorskip("pandas")
    make, error, words = FRAMES[kind]
    with pytest.raises(error) as raised:
        ecc.eccentricity(make(pd))
    assert words in str(raised.value)
    assert "astype" not in str(raised.value)


def test_nullable_integer_frames_without_missing_values_are_read():
    pd = pytest.importorskip("pandas")
    for dtype in ("Int64", "Int32", "UInt8"):
        frame = pd.DataFrame({"source": pd.array([0, 1, 2], dtype=dtype), "target": pd.array([1, 2, 3], dtype=dtype)})
        assert ecc.eccentricity(frame).tolist() == [3, 2, 2, 3], dtype
    mixed = pd.DataFrame({"source": pd.array([0, 1], dtype="Int64"), "target": pd.array([1, 2], dtype="UInt64")})
    assert ecc.eccentricity(mixed).tolist() == [2, 1, 2]


RELABEL_HINT = "; relabel=True reads ids up to 9223372036854775807"


@pytest.mark.parametrize("dtype,hint", [(np.uint64, ""), (np.uint32, RELABEL_HINT)])
def test_an_unsigned_id_out_of_range_is_shown_as_given(dtype, hint):
    largest = int(np.iinfo(dtype).max)
    with pytest.raises(ValueError) as raised:
        ecc.eccentricity(np.array([[0, 1], [largest, 2]], dtype=dtype))
    assert str(raised.value) == f"pair at index 1: vertex id {largest} is out of range (0 to 2147483646){hint}"


# An id past the plain range that relabel=True reads says so; a negative one, or one past
# 63 bits, does not.
@pytest.mark.parametrize("edges,hinted", [
    ([(0, 3_000_000_000)], True),
    (np.array([[0, 2**63 - 1]], dtype=np.int64), True),
    ([(0, -5)], False),
    ([(0, 2**63)], False),
])
def test_ids_past_the_plain_range_name_relabel(edges, hinted):
    with pytest.raises(ValueError) as raised:
        ecc.eccentricity(edges)
    assert str(raised.value).endswith(RELABEL_HINT) == hinted, str(raised.value)


def test_a_file_of_ids_past_the_plain_range_names_relabel(tmp_path):
    path = tmp_path / "export.txt"
    path.write_text("1 2\n3 3000000000\n")
    with pytest.raises(ValueError) as raised:
        ecc.read_edge_list(path)
    assert str(raised.value) == f"{path}:2: vertex id 3000000000 is out of range (0 to 2147483646){RELABEL_HINT}"
    assert ecc.read_edge_list(path, relabel=True).vertex_count == 4


def test_graph_objects_take_no_n():
    for graph in (nx.path_graph(3), ecc.Graph.from_edges([(0, 1)])):
        with pytest.raises(TypeError, match="n is for edge arrays only"):
            ecc.eccentricity(graph, 5)


def test_directed_graphs_refused():
    D = nx.DiGraph([(0, 1), (1, 2)])
    with pytest.raises(TypeError, match=r"directed.*G.to_undirected\(as_view=True\)"):
        ecc.eccentricity(D)
    with pytest.raises(TypeError, match="directed"):
        ecc.eccentricity(nx.MultiDiGraph(D))
    assert ecc.eccentricity(D.to_undirected(as_view=True)) == {0: 2, 1: 1, 2: 2}
    assert list(D.edges) == [(0, 1), (1, 2)]


def test_directed_igraph_refused():
    ig = pytest.importorskip("igraph")
    g = ig.Graph([(0, 1), (1, 2)], directed=True)
    with pytest.raises(TypeError, match=r"directed.*g.as_undirected\(\)"):
        ecc.eccentricity(g)
    assert ecc.eccentricity(g.as_undirected()) == [2, 1, 2]


def test_too_large_for_memory_refused_before_taken():
    # 2147483647 vertices need hundreds of GiB; a machine that has them is not one this
    # test should fill.
    with open("/proc/meminfo") if os.path.exists("/proc/meminfo") else open(os.devnull) as info:
        total = next((int(line.split()[1]) for line in info if line.startswith("MemTotal:")), 0)
    if total > 256 * 2**20:
        pytest.skip("this machine could hold the graph")
    with pytest.raises(MemoryError, match="not enough memory: this graph needs about"):
        ecc.eccentricity([(0, 1)], n=LARGEST + 1)
    assert ecc.eccentricity([(0, 1)], n=3).tolist() == [1, 1, 0]


@pytest.mark.parametrize("text,words", [
    ("0 1\n1 x\n", ":2: expected a vertex id, found 'x'"),
    ("0 1\n2\n", ":2: vertex id 2 has no partner"),
    ("0 -3\n", ":1: vertex id -3 is out of range (0 to 2147483646)"),
    ("0 1.5\n", ":1: expected a vertex id, found '1.5'"),
    ("%%MatrixMarket matrix coordinate pattern general\n3 3 2\n1 2\n", ":2: the size line gives 2 entries, but the file holds 1"),
])
def test_bad_files_give_the_programs_message(tmp_path, text, words):
    path = tmp_path / "bad.txt"
    path.write_text(text)
    with pytest.raises(ValueError) as raised:
        ecc.read_edge_list(path)
    assert str(raised.value) == str(path) + words


def test_files_that_cannot_be_opened(tmp_path):
    with pytest.raises(FileNotFoundError):
        ecc.read_edge_list(tmp_path / "missing.txt")
    with pytest.raises(IsADirectoryError):
        ecc.read_edge_list(tmp_path)
    with pytest.raises(TypeError):
        ecc.read_edge_list(3.5)


def test_errors_leave_inputs_and_module_usable():
    edges = np.array([[0, 1], [1, -2]])
    kept = edges.copy()
    with pytest.raises(ValueError):
        ecc.eccentricity(edges)
    assert np.array_equal(edges, kept)
    assert ecc.eccentricity(edges[:1]).tolist() == [1, 1]
