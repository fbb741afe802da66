"""The check before pip's build: each piece the build needs and the interpreter lacks is
named, with the interpreter, in the one line pip shows."""

import importlib.util
import pathlib
import sys

import pytest

# Loaded from its file: python/ on sys.path would put the uncompiled package before the built one.
_spec = importlib.util.spec_from_file_location("build_backend",
                                               pathlib.Path(__file__).resolve().parents[1] / "build_backend.py")
build_backend = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(build_backend)

EVERY_MODULE = {"setuptools", "wheel", "numpy", "pybind11"}


def lacking_without(modules=(), files=True, cmake=True):
    return build_backend.lacking(
        module_found=lambda name: name in EVERY_MODULE - set(modules),
        file_found=lambda path: files,
        program_found=lambda name: "/usr/bin/cmake" if cmake else None)


def test_nothing_lacking():
    assert lacking_without() == []
    assert build_backend.lacking_message([]) == ""


@pytest.mark.parametrize("modules, files, cmake, named", [
    (["wheel"], True, True, ["wheel"]),
    (["setuptools", "wheel"], True, True, ["setuptools"]),
    (["numpy"], True, True, ["NumPy"]),
    (["wheel", "numpy"], False, False, ["wheel", "NumPy", "Python's headers", "cmake"]),
], ids=["wheel", "setuptools", "numpy", "several"])
def test_each_lacking_piece_is_named(modules, files, cmake, named):
    assert lacking_without(modules, files, cmake) == named
    message = build_backend.lacking_message(named)
    assert "\n" not in message
    assert message.startswith("ecc: the Python module cannot be built under " + sys.executable + " (Python ")
    assert "/usr/bin/python3 -m venv --system-site-packages" in message


def test_message_names_the_debian_packages():
    message = build_backend.lacking_message(["wheel", "NumPy"])
    assert "it lacks wheel and NumPy; on Debian: apt-get install python3-wheel python3-numpy," in message


def test_setuptools_that_makes_wheels_itself_needs_no_wheel():
    found = {"setuptools", "setuptools.command.bdist_wheel", "numpy", "pybind11"}
    assert build_backend.lacking(module_found=found.__contains__, file_found=lambda path: True,
                                 program_found=lambda name: name) == []
