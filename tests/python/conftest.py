# Run against the installed package, never the source folder:
#   python -m pytest --import-mode=importlib tests/python
import os

import pytest

CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cases")


@pytest.fixture(scope="session")
def cases_folder():
    return CASES
