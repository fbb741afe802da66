"""relabel=True: ids are labels, any of 0 .. 2**63 - 1, only those named are vertices, and
results are keyed by them in ascending order, from NumPy, pandas, lists and files alike;
against NetworkX on the same pairs."""

import networkx as nx
import numpy as np
import pytest

import ecc

LARGEST_LABEL = 2**63 - 1

# A path 5 - 10**12 - 2**40 - 2**63-1, and a pair apart; listed out of order.
PAIRS = [(10**12, 5), (2**40, 10**12), (LARGEST_LABEL, 2**40), (3_000_000_000, 7)]
EXPECTED = {5: 3, 7: 1, 10**12: 2, 2**40: 2, 3_000_000_000: 1, LARGEST_LABEL: 3}


def frame(pd, dtype):
    return pd.DataFrame({"source": [u for u, _ in PAIRS], "target": [v for _, v in PAIRS]}, dtype=dtype)


FORMS = {
    "list_of_tuples": lambda pd: PAIRS,
    "int64_array": lambda pd: np.array(PAIRS, dtype=np.int64),
    "uint64_array": lambda pd: np.array(PAIRS, dtype=np.uint64),
    "int64_columns_strided": lambda pd: np.asfortranarray(np.array(PAIRS, dtype=np.int64)),
    "flat_ends": lambda pd: np.array(PAIRS, dtype=np.int64).ravel(),
    "pandas_int64": lambda pd: frame(pd, "int64"),
    "pandas_nullable_Int64": lambda pd: frame(pd, "Int64"),
    "pandas_nullable_UInt64": lambda pd: frame(pd, "UInt64"),
}


@pytest.mark.parametrize("form", FORMS)
def test_every_form_gives_a_dict_keyed_by_id(form):
    pd = pytest.importorskip("pandas") if form.startswith("pandas") else None
    found = ecc.eccentricity(FORMS[form](pd), relabel=True)
    assert found == EXPECTED
    assert list(found) == sorted(EXPECTED)


def test_result_names_the_ids_and_agrees_with_networkx():
    r = ecc.compute(PAIRS, relabel=True)
    assert r.vertex_ids.dtype == np.int64 and r.vertex_ids.tolist() == sorted(EXPECTED)
    assert r.eccentricity == EXPECTED
    assert (r.radius, r.diameter, r.vertex_count, r.edge_count) == (1, 3, 6, 4)
    G = nx.Graph(PAIRS)
    assert r.eccentricity == {v: e for part in nx.connected_components(G) for v, e in
                              nx.eccentricity(G.subgraph(part)).items()}


def test_only_the_ids_named_are_vertices():
    r = ecc.compute([(9, 3), (3, 9), (12, 12)], relabel=True)
    assert r.eccentricity == {3: 1, 9: 1, 12: 0} and r.vertex_count == 3 and r.edge_count == 2
    assert ecc.eccentricity([], relabel=True) == {}


def test_largest_component_keeps_the_labels():
    r = ecc.compute(PAIRS, relabel=True, largest_component=True)
    assert r.eccentricity == {5: 3, 10**12: 2, 2**40: 2, LARGEST_LABEL: 3}
    assert r.vertex_ids.tolist() == [5, 10**12, 2**40, LARGEST_LABEL]


def test_a_relabelled_graph_computes_again_and_says_so(tmp_path):
    g = ecc.Graph.from_edges(PAIRS, relabel=True)
    assert g.relabelled and g.vertex_count == 6
    assert not ecc.Graph.from_edges([(0, 1)]).relabelled
    assert ecc.eccentricity(g) == EXPECTED == ecc.eccentricity(g, threads=3)
    path = tmp_path / "export.txt"
    path.write_text("# ids of an export\n" + "".join(f"{u}\t{v}\n" for u, v in PAIRS))
    read = ecc.read_edge_list(path, relabel=True)
    assert read.relabelled and ecc.eccentricity(read) == EXPECTED


@pytest.mark.parametrize("call,error,words", [
    (lambda: ecc.eccentricity([(0, 1)], 3, relabel=True), TypeError, "n is not taken with relabel=True"),
    (lambda: ecc.eccentricity(nx.path_graph(3), relabel=True), TypeError, "relabel is for edge arrays only"),
    (lambda: ecc.eccentricity(ecc.Graph.from_edges([(0, 1)]), relabel=True), TypeError, "relabel is for edge arrays only"),
    (lambda: ecc.eccentricity([(0, 1), (-1, 2)], relabel=True), ValueError,
     "pair at index 1: vertex id -1 is out of range (0 to 9223372036854775807)"),
    (lambda: ecc.eccentricity([(0, 2**63)], relabel=True), ValueError,
     f"vertex id {2**63} is out of range (0 to 9223372036854775807)"),
    (lambda: ecc.eccentricity(np.array([[1, 2], [3, 2**64 - 1]], dtype=np.uint64), relabel=True), ValueError,
     "pair at index 1: vertex id 18446744073709551615 is out of range (0 to 9223372036854775807)"),
])
def test_refusals(call, error, words):
    with pytest.raises(error) as raised:
        call()
    assert words in str(raised.value)


def test_a_file_refuses_a_negative_label_with_its_line(tmp_path):
    path = tmp_path / "bad.txt"
    path.write_text("1 2\n-3 4\n")
    with pytest.raises(ValueError) as raised:
        ecc.read_edge_list(path, relabel=True)
    assert str(raised.value) == f"{path}:2: vertex id -3 is out of range (0 to 9223372036854775807)"


def test_memory_refusal_of_sparse_ids_names_relabel():
    with open("/proc/meminfo") as info:
        total = next((int(line.split()[1]) for line in info if line.startswith("MemTotal:")), 0)
    if total > 256 * 2**20:
        pytest.skip("this machine could hold the graph")
    with pytest.raises(MemoryError) as raised:
        ecc.eccentricity([(1000000007, 2000000011)])
    assert str(raised.value).endswith("(the largest id, 2000000011, makes 2000000012 vertices, one for each id "
                                      "from 0; relabel=True counts only the ids named)")
    assert ecc.eccentricity([(1000000007, 2000000011)], relabel=True) == {1000000007: 1, 2000000011: 1}


def test_the_four_functions_and_v_take_labels():
    assert ecc.radius(PAIRS, relabel=True) == 1 and ecc.diameter(PAIRS, relabel=True) == 3
    assert ecc.center(PAIRS, relabel=True) == [7, 3_000_000_000]
    assert ecc.periphery(PAIRS, relabel=True) == [5, LARGEST_LABEL]
    assert ecc.eccentricity(PAIRS, v=LARGEST_LABEL, relabel=True) == 3
    assert ecc.eccentricity(PAIRS, v=[2**40, 5], relabel=True) == {2**40: 2, 5: 3}
    with pytest.raises(ValueError, match="vertex 6 is not in the graph"):
        ecc.eccentricity(PAIRS, v=6, relabel=True)


def test_pickled_relabelled_graph_keeps_its_labels_and_lone_ids():
    import pickle
    g = ecc.Graph.from_edges(PAIRS + [(12, 12)], relabel=True)
    back = pickle.loads(pickle.dumps(g))
    assert back.relabelled and (back.vertex_count, back.edge_count) == (7, 4)
    assert ecc.eccentricity(back) == {**EXPECTED, 12: 0}
    plain = pickle.loads(pickle.dumps(ecc.Graph.from_edges([(0, 1)], n=3)))
    assert not plain.relabelled and ecc.eccentricity(plain).tolist() == [1, 1, 0]


def test_notebook_views_name_the_labels():
    pd = pytest.importorskip("pandas")
    r = ecc.compute(PAIRS, relabel=True)
    series = r.to_pandas()
    assert isinstance(series, pd.Series) and series.to_dict() == EXPECTED
    assert series.index.tolist() == sorted(EXPECTED)
    assert "largest connected component" not in r.to_svg()
    assert "largest connected component" in ecc.compute(PAIRS, relabel=True, largest_component=True).to_svg()
