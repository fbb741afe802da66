"""The package under test is the one on sys.path: BUILD/python after a CMake build
(PYTHONPATH=build/python, as scripts/test sets it), or an installed one."""

import pytest

try:
    import ecc  # noqa: F401
except ImportError as e:
    raise pytest.UsageError(f"cannot import the ecc module ({e}): build it with CMake and run with "
                            "PYTHONPATH=build/python, or install it (see docs/python.md)") from None


def pytest_report_header(config):
    return f"ecc {ecc.__version__} from {ecc.__file__}"
