"""The examples in the package's documentation (what help() shows) hold, and every public
function has some."""

import doctest
import inspect
import pathlib
import re

import networkx as nx
import numpy as np
import pytest

import ecc

PUBLIC = [ecc, ecc.eccentricity, ecc.compute, ecc.read_edge_list, ecc.Graph.from_edges, ecc.Result.to_pandas,
          ecc.radius, ecc.diameter, ecc.center, ecc.periphery]


@pytest.mark.parametrize("documented", PUBLIC, ids=lambda f: getattr(f, "__qualname__", f.__name__))
def test_examples_hold(documented, monkeypatch):
    checkout = pathlib.Path(__file__).resolve().parents[2]
    if documented is ecc.read_edge_list and not (checkout / "data" / "facebook_combined.txt").exists():
        pytest.skip("the example reads data/facebook_combined.txt of the checkout")
    if documented is ecc.Result.to_pandas:
        pytest.importorskip("pandas")
    monkeypatch.chdir(checkout)
    finder = doctest.DocTestFinder(recurse=False)
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    tests = finder.find(documented, globs={"ecc": ecc, "np": np, "nx": nx})
    assert sum(len(t.examples) for t in tests) > 0, "no example"
    for test in tests:
        runner.run(test)
    assert runner.failures == 0


def test_everything_public_is_documented():
    for name in ecc.__all__:
        item = getattr(ecc, name)
        assert inspect.getdoc(item), name
    for name in ("vertex_count", "edge_count"):
        assert inspect.getdoc(getattr(ecc.Graph, name)), name
    text = ecc.eccentricity.__doc__
    for word in ("edges", "n ", "method", "threads", "largest_component", "Returns", "Raises", ">>>"):
        assert word in text, word


def test_examples_of_the_python_page_hold(monkeypatch):
    checkout = pathlib.Path(__file__).resolve().parents[2]
    page = checkout / "docs" / "python.md"
    if not page.exists() or not (checkout / "data" / "facebook_combined.txt").exists():
        pytest.skip("docs/python.md or data/facebook_combined.txt is not there")
    pytest.importorskip("pandas")
    pytest.importorskip("igraph")
    monkeypatch.chdir(checkout)
    # The page's Python blocks, in order, as one session.
    blocks = re.findall(r"^```python\n(.*?)^```", page.read_text(), flags=re.S | re.M)
    test = doctest.DocTestParser().get_doctest("\n".join(blocks), {}, "docs/python.md", str(page), 0)
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    runner.run(test)
    assert len(test.examples) > 10 and runner.failures == 0
