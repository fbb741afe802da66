"""The build backend pip calls for this package (pyproject.toml names it): setuptools' own,
after one look at what the build needs from the interpreter it runs under. A missing piece
is then named in one line, with that interpreter, instead of surfacing as setuptools'
"invalid command 'bdist_wheel'" (no wheel), an import error of the backend (no setuptools)
or pages of CMake output (no pybind11), as happens where another python3 (pyenv, conda)
comes first on PATH and the venv is made from it."""

import glob
import importlib.util
import os
import shutil
import sys
import sysconfig

# What the build takes from the machine, and where Debian has it.
_DEBIAN_PACKAGES = {
    "setuptools": "python3-setuptools",
    "wheel": "python3-wheel",
    "NumPy": "python3-numpy",
    "pybind11": "python3-pybind11 pybind11-dev",
    "Python's headers": "python3-dev",
    "cmake": "cmake",
}


def _module_found(name):
    try:
        return importlib.util.find_spec(name) is not None
    except (ImportError, ValueError):
        return False


def _pybind11_found(module_found):
    # The CMake build finds pybind11 through its Python package or its CMake files.
    if module_found("pybind11"):
        return True
    roots = ["/usr", "/usr/local", sys.prefix]
    return any(glob.glob(os.path.join(root, where, "pybind11", "pybind11Config.cmake"))
               for root in roots for where in ("lib/cmake", "share/cmake", "lib/*/cmake"))


def lacking(module_found=_module_found, file_found=os.path.exists, program_found=shutil.which):
    """The pieces the build needs that this interpreter lacks, by their common names."""
    lacks = []
    if not module_found("setuptools"):
        lacks.append("setuptools")
    # setuptools makes wheels itself from version 70.1; before, the wheel package does.
    elif not module_found("wheel") and not module_found("setuptools.command.bdist_wheel"):
        lacks.append("wheel")
    if not module_found("numpy"):
        lacks.append("NumPy")
    if not _pybind11_found(module_found):
        lacks.append("pybind11")
    if not file_found(os.path.join(sysconfig.get_paths()["include"], "Python.h")):
        lacks.append("Python's headers")
    if program_found("cmake") is None:
        lacks.append("cmake")
    return lacks


def interpreter():
    """This interpreter as a message names it: its path, version, and for a venv its base."""
    version = ".".join(map(str, sys.version_info[:3]))
    base = f", a venv of {sys.base_prefix}" if sys.prefix != sys.base_prefix else ""
    return f"{sys.executable} (Python {version}{base})"


def lacking_message(lacks):
    """One line for pip to show, or "" when nothing is lacking."""
    if not lacks:
        return ""
    packages = " ".join(_DEBIAN_PACKAGES[piece] for piece in lacks)
    named = lacks[0] if len(lacks) == 1 else ", ".join(lacks[:-1]) + " and " + lacks[-1]
    return (f"ecc: the Python module cannot be built under {interpreter()}: it lacks {named}; "
            f"on Debian: apt-get install {packages}, and make the venv with /usr/bin/python3 -m venv "
            "--system-site-packages")


def _check():
    message = lacking_message(lacking())
    if message:
        print(message, file=sys.stderr)
        raise SystemExit(1)


def _setuptools_backend():
    _check()
    from setuptools import build_meta
    return build_meta


def get_requires_for_build_wheel(config_settings=None):
    return _setuptools_backend().get_requires_for_build_wheel(config_settings)


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    return _setuptools_backend().prepare_metadata_for_build_wheel(metadata_directory, config_settings)


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    return _setuptools_backend().build_wheel(wheel_directory, config_settings, metadata_directory)


def get_requires_for_build_editable(config_settings=None):
    return _setuptools_backend().get_requires_for_build_editable(config_settings)


def prepare_metadata_for_build_editable(metadata_directory, config_settings=None):
    return _setuptools_backend().prepare_metadata_for_build_editable(metadata_directory, config_settings)


def build_editable(wheel_directory, config_settings=None, metadata_directory=None):
    return _setuptools_backend().build_editable(wheel_directory, config_settings, metadata_directory)


def get_requires_for_build_sdist(config_settings=None):
    return _setuptools_backend().get_requires_for_build_sdist(config_settings)


def build_sdist(sdist_directory, config_settings=None):
    return _setuptools_backend().build_sdist(sdist_directory, config_settings)
