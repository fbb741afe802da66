"""What a notebook user reaches for: a Result as a pandas Series, its figures and its chart
(the program's own, well-formed, naming r, d and the components), progress told from the
computation (throttled, by stage, its exceptions raised from the call, Ctrl-C still
stopping it), a Graph that pickles and goes through multiprocessing, Graph() itself, and
options of the wrong type refused."""

import _thread
import multiprocessing
import pickle
import signal
import threading
import time
import xml.etree.ElementTree as ET

import numpy as np
import pytest

import ecc

SVG = "{http://www.w3.org/2000/svg}"

# A path of 8 vertices (r = 4, d = 7), a pair (r = 1) and two isolated vertices, 10 and 11.
PIECES = np.array([[0, 1], [1, 2], [2, 3], [3, 4], [4, 5], [5, 6], [6, 7], [8, 9]])


def ring(n):
    v = np.arange(n)
    return np.stack([v, (v + 1) % n], axis=1)


# ---- the Result as a notebook shows it ----

def test_to_pandas_is_indexed_by_vertex_for_every_kind_of_input():
    pd = pytest.importorskip("pandas")
    nx = pytest.importorskip("networkx")
    G = nx.Graph([("a", "b"), ("b", "c"), ("x", "y"), ("y", "z"), ("z", "w")])
    cases = [
        ("edges", ecc.compute(PIECES, n=12), list(range(12)), [7, 6, 5, 4, 4, 5, 6, 7, 1, 1, 0, 0]),
        ("component", ecc.compute(PIECES, n=12, largest_component=True), list(range(8)), [7, 6, 5, 4, 4, 5, 6, 7]),
        ("networkx", ecc.compute(G), ["a", "b", "c", "x", "y", "z", "w"], [2, 1, 2, 3, 2, 2, 3]),
        ("networkx_component", ecc.compute(G, largest_component=True), ["x", "y", "z", "w"], [3, 2, 2, 3]),
        ("graph", ecc.compute(ecc.Graph.from_edges([(3, 4)], n=6)), list(range(6)), [0, 0, 0, 1, 1, 0]),
    ]
    for name, result, index, values in cases:
        series = result.to_pandas()
        assert isinstance(series, pd.Series), name
        assert series.name == "eccentricity", name
        assert series.index.name == "vertex", name
        assert series.index.tolist() == index, name
        assert series.tolist() == values, name
        assert series.dtype == np.int32, name


def test_to_pandas_of_an_igraph_graph():
    ig = pytest.importorskip("igraph")
    pytest.importorskip("pandas")
    series = ecc.compute(ig.Graph([(0, 1), (1, 2), (3, 4)]), largest_component=True).to_pandas()
    assert series.to_dict() == {0: 2, 1: 1, 2: 2}


def chart_of(svg):
    root = ET.fromstring(svg.encode())
    texts = {}
    for t in root.iter(SVG + "text"):
        texts.setdefault(t.get("class"), []).append("".join(t.itertext()))
    return root, texts


@pytest.mark.parametrize("weights, marks", [
    ([0.5, 1.25, 2, 0.75, 3, 1, 2.5, 0.25], ["r = 0.25", "d = 11"]),
    ([5, 12, 20, 7, 30, 10, 25, 3], ["r = 3", "d = 109"]),
])
def test_a_weighted_chart_bins_the_distances(weights, marks):
    # PIECES without its isolated vertices: r is the pair's weight, d the path's.
    r = ecc.compute(PIECES, weights=weights)
    svg = r.to_svg()
    assert r._repr_svg_() == svg and svg[svg.index("<svg"):] in r._repr_html_()
    root, texts = chart_of(r.to_svg("roads"))
    bars = [b for b in root.iter(SVG + "rect") if b.get("class") == "bar"]
    assert bars and all(b.get("data-eccentricity") is None for b in bars)
    ranges = [tuple(float(x) for x in b.get("data-distance").split("-")) for b in bars]
    distances = list(r.eccentricity.values()) if isinstance(r.eccentricity, dict) else list(r.eccentricity)
    for (low, high), b in zip(ranges, bars):
        assert int(b.get("data-count")) == sum(low <= e < high for e in distances)
    assert sum(int(b.get("data-count")) for b in bars) == r.vertex_count
    assert [t for t in texts["mark"]] == marks
    assert texts["components"][1].startswith(marks[0] + " comes from a component of 2 vertices")
    assert "Eccentricities in roads" in texts["title"][0]


def test_repr_shows_r_d_the_counts_and_the_work():
    r = ecc.compute(PIECES, n=12)
    shown = repr(r)
    for part in ("radius=0", "diameter=7", "vertices=12", "edges=8", "components=4", f"searches={r.work['searches']}"):
        assert part in shown, (part, shown)
    assert "components" not in repr(ecc.compute(ring(5)))


def test_the_chart_is_the_programs_and_tells_the_components():
    r = ecc.compute(PIECES, n=12)
    assert r.components == {"count": 4, "largest": 8, "radius_within": 1, "diameter_within": 8}
    svg = r._repr_svg_()
    assert svg == r.to_svg()
    root, texts = chart_of(svg)
    assert root.tag == SVG + "svg"
    bars = {b.get("data-eccentricity"): int(b.get("data-count")) for b in root.iter(SVG + "rect")
            if b.get("class") == "bar"}
    assert bars == {"1": 2, "4": 2, "5": 2, "6": 2, "7": 2}
    assert texts["components"] == ["4 connected components: each vertex is measured within its own"]
    assert any("2 isolated vertices" in t for t in texts["isolated"])
    assert "r = 0" in texts["mark"] and "d = 7" in texts["mark"]
    assert "an edge list" in texts["title"][0]
    assert "Eccentricities in web" in r.to_svg("web")

    # Without isolated vertices r = 1 is the pair's, and the chart says so.
    pair = ecc.compute(PIECES)
    _, texts = chart_of(pair.to_svg())
    assert texts["components"][1] == "r = 1 comes from a component of 2 vertices; the largest has 8 vertices"

    # The component alone, beside the whole graph's counts.
    part = ecc.compute(PIECES, n=12, largest_component=True)
    _, texts = chart_of(part.to_svg())
    assert "components" not in texts
    assert "largest connected component: 8 vertices, 7 edges (the whole graph: 12 vertices, 8 edges)" in texts[None]


def test_the_chart_of_a_file_is_titled_by_it(tmp_path):
    path = tmp_path / "pieces.txt"
    path.write_text("".join(f"{u} {v}\n" for u, v in PIECES))
    _, texts = chart_of(ecc.compute(ecc.read_edge_list(path)).to_svg())
    # A long path is cut at its start, so that the file's name shows.
    assert texts["title"][0].startswith("Eccentricities in ") and texts["title"][0].endswith("/pieces.txt")


def test_html_view_holds_the_figures_and_the_chart():
    r = ecc.compute(PIECES, n=12)
    page = r._repr_html_()
    # Well-formed as XML: the table and the inline SVG.
    root = ET.fromstring(page.encode())
    cells = {th.text: "".join(td.itertext()) for th, td in
             ((row.find("th"), row.find("td")) for row in root.iter("tr"))}
    assert cells["radius"] == "0" and cells["diameter"] == "7"
    assert cells["vertices"] == "12" and cells["edges"] == "8"
    assert cells["components"] == "4 (the largest: 8 vertices)"
    assert cells["searches"] == str(r.work["searches"])
    assert "landmark searches" in cells["work"]
    assert len(list(root.iter(SVG + "svg"))) == 1


def test_the_views_of_a_graph_without_vertices():
    r = ecc.compute(ecc.Graph())
    assert (r.radius, r.diameter, r.vertex_count) == (0, 0, 0)
    chart_of(r.to_svg())
    ET.fromstring(r._repr_html_().encode())


# ---- progress ----

def test_progress_tells_each_stage_in_order_within_its_totals():
    told = []
    r = ecc.compute(ring(3000), progress=told.append)
    assert told, "never called"
    stages = [p.stage for p in told]
    assert set(stages) <= {"landmarks", "settling"}
    assert stages == sorted(stages, key=["landmarks", "settling"].index), stages
    assert stages[0] == "landmarks"
    for p in told:
        assert isinstance(p, ecc.Progress)
        assert 0 <= p.done <= p.total, p
        assert 0 <= p.searches <= r.work["searches"], p
        if p.stage == "settling":
            assert p.total == 3000
    assert ecc.eccentricity(ring(30), progress=lambda p: None).tolist() == [15] * 30


def test_progress_is_throttled_to_a_few_calls_a_second():
    # Tens of thousands of searches, each reported by the library: the callable hears of
    # a few a second, and once at each new stage.
    told = []
    start = time.monotonic()
    r = ecc.compute(ring(20000), method="groups", progress=told.append)
    took = time.monotonic() - start
    assert r.work["searches"] > 10000
    assert 1 <= len(told) <= 2 + 5 * took + 1, (len(told), took)


def test_progress_of_reading_a_file(tmp_path):
    path = tmp_path / "ring.txt"
    path.write_text("".join(f"{u} {v}\n" for u, v in ring(1000)))
    told = []
    graph = ecc.read_edge_list(path, progress=told.append)
    assert graph.edge_count == 1000
    assert told and {p.stage for p in told} == {"loading"}
    assert all(p.total == path.stat().st_size and p.done <= p.total for p in told)


def test_progress_true_draws_a_line_on_standard_error(capfd):
    ecc.compute(ring(100), progress=True)
    out, err = capfd.readouterr()
    assert out == ""
    assert "ecc: landmarks:" in err and err.endswith("\n")
    # The line ends at the end of the work, whichever report was told last.
    assert err.rsplit("\r", 1)[1].startswith("ecc: settling: 100 of 100 vertices")


def test_an_exception_from_progress_ends_the_computation_and_is_raised():
    class Enough(Exception):
        pass

    def stop(p):
        if p.stage == "settling":
            raise Enough(p.done)

    graph = ecc.Graph.from_edges(ring(5000))
    for threads in (1, 3):
        with pytest.raises(Enough):
            ecc.compute(graph, method="groups", threads=threads, progress=stop)
    # The graph computes again.
    assert ecc.compute(graph).diameter == 2500
    with pytest.raises(ZeroDivisionError):
        ecc.eccentricity(ring(50), progress=lambda p: 1 / 0)


@pytest.mark.skipif(threading.current_thread() is not threading.main_thread(), reason="signals go to the main thread")
def test_ctrl_c_stops_a_computation_told_progress():
    previous = signal.signal(signal.SIGINT, signal.default_int_handler)
    timer = threading.Timer(0.3, _thread.interrupt_main)
    told = []
    try:
        timer.start()
        with pytest.raises(KeyboardInterrupt):
            ecc.compute(ring(50000), method="groups", progress=told.append)
    finally:
        timer.cancel()
        timer.join()
        signal.signal(signal.SIGINT, previous)
    assert told


def test_progress_of_the_wrong_type_is_refused():
    for wrong in ("yes", 1, [print]):
        with pytest.raises(TypeError, match="progress must be a callable"):
            ecc.compute(ring(5), progress=wrong)


# ---- Graph: pickles, and Graph() ----

def same_graph(a, b):
    assert (a.vertex_count, a.edge_count) == (b.vertex_count, b.edge_count)
    ra, rb = ecc.compute(a), ecc.compute(b)
    assert np.array_equal(ra.eccentricity, rb.eccentricity)


def test_a_graph_pickles_with_its_vertices_and_repeated_pairs(tmp_path):
    rng = np.random.default_rng(7)
    random_pairs = rng.integers(0, 150000, size=(300000, 2))  # large enough to be renumbered
    path = tmp_path / "g.txt"
    path.write_text("0 1\n1 2\n1 2\n3 3\n")
    cases = [
        ("repeats_self_pairs_and_isolated", ecc.Graph.from_edges([(0, 1), (1, 2), (1, 2), (4, 4), (5, 6)], n=9)),
        ("empty", ecc.Graph()),
        ("random", ecc.Graph.from_edges(random_pairs)),
        ("file", ecc.read_edge_list(path)),
    ]
    for name, graph in cases:
        back = pickle.loads(pickle.dumps(graph))
        assert isinstance(back, ecc.Graph), name
        if name != "random":
            same_graph(graph, back)
        else:
            assert (back.vertex_count, back.edge_count) == (graph.vertex_count, graph.edge_count)
    assert cases[0][1].edge_count == 4
    back = pickle.loads(pickle.dumps(cases[3][1]))
    assert (back.vertex_count, back.edge_count) == (4, 3)
    _, texts = chart_of(ecc.compute(back).to_svg())
    assert texts["title"][0].endswith("/g.txt")


def test_a_graph_goes_through_multiprocessing():
    graphs = [ecc.Graph.from_edges(ring(n)) for n in (10, 11, 40)]
    with multiprocessing.get_context("spawn").Pool(2) as pool:
        found = pool.map(ecc.eccentricity, graphs)
    assert [e.tolist() for e in found] == [[5] * 10, [5] * 11, [20] * 40]


def test_graph_made_empty_says_how_to_make_one():
    g = ecc.Graph()
    assert (g.vertex_count, g.edge_count) == (0, 0)
    assert "from_edges" in ecc.Graph.__init__.__doc__ and "read_edge_list" in ecc.Graph.__init__.__doc__
    assert ecc.eccentricity(g).tolist() == []


# ---- options of the wrong type ----

@pytest.mark.parametrize("wrong", ["yes", 1, None, 0.0], ids=repr)
def test_largest_component_must_be_a_bool(wrong):
    with pytest.raises(TypeError, match="largest_component must be True or False"):
        ecc.compute(ring(5), largest_component=wrong)


def test_largest_component_takes_numpy_bools():
    assert ecc.compute(PIECES, largest_component=np.bool_(True)).vertex_count == 8
