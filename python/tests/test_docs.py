"""The examples in the package's documentation (what help() shows) hold, and every public
function has some."""

import doctest
import inspect
import pathlib

import networkx as nx
import numpy as np
import pytest

import ecc

PUBLIC = [ecc, ecc.eccentricity, ecc.compute, ecc.read_edge_list, ecc.Graph.from_edges]


@pytest.mark.parametrize("documented", PUBLIC, ids=lambda f: getattr(f, "__qualname__", f.__name__))
def test_examples_hold(documented, monkeypatch):
    checkout = pathlib.Path(__file__).resolve().parents[2]
    if documented is ecc.read_edge_list and not (checkout / "data" / "facebook_combined.txt").exists():
        pytest.skip("the example reads data/facebook_combined.txt of the checkout")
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
