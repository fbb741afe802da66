"""Packages the Python module ecc: the Python files of ecc/ and the compiled core
ecc._ecc, which the project's own CMake build makes (target ecc_python), so that pip
builds exactly what scripts/test tests. Nothing is downloaded: with
--no-build-isolation the build uses the setuptools, cmake, compiler, pybind11 and
Python headers already installed (apt-get install cmake g++ python3-dev python3-numpy
python3-pybind11 pybind11-dev python3-setuptools python3-wheel python3-venv); pip's
backend, build_backend.py, names what is missing before this runs.
CMAKE_BUILD_PARALLEL_LEVEL sets the compile jobs (every core by default)."""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

CHECKOUT = pathlib.Path(__file__).resolve().parent.parent


def project_version():
    text = (CHECKOUT / "CMakeLists.txt").read_text()
    return re.search(r"project\(ecc VERSION ([0-9.]+)", text).group(1)


class cmake_build(build_ext):
    """Builds ecc._ecc with CMake, in the setuptools build directory, and puts it in place."""

    def build_extension(self, ext):
        build_dir = pathlib.Path(self.build_temp).resolve() / "cmake"
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        configure = ["cmake", "-S", str(CHECKOUT), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release",
                     "-DECC_BUILD_TESTS=OFF", "-DECC_BUILD_BENCH=OFF", "-DECC_REQUIRE_PYTHON=ON",
                     f"-DPython3_EXECUTABLE={sys.executable}"]
        try:  # pybind11 from this interpreter's packages, where it has them (pip, conda)
            import pybind11
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "ecc_python", "--parallel", jobs], check=True)
        built = build_dir / "python" / "ecc" / ("_ecc" + sysconfig.get_config_var("EXT_SUFFIX"))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    name="ecc",
    version=project_version(),
    description="Exact eccentricities, radius and diameter of undirected, unweighted graphs",
    packages=["ecc"],
    ext_modules=[Extension("ecc._ecc", sources=[])],
    cmdclass={"build_ext": cmake_build},
    python_requires=">=3.9",
    install_requires=["numpy"],
    zip_safe=False,
)
