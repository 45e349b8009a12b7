# Every committed case file, through the Python call, bit for bit against
# the expected outputs every build is checked against, under both size
# rules. The cases a Python call cannot pose are skipped with the reason.
import os

import pytest

import boxlerp
from boxlerp import _boxlerp, cases

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDERS = ("cases", "cases/sizes64", "cases/long")


def _suite():
    for label in FOLDERS:
        for item in cases.load_folder(os.path.join(HERE, "..", label), label):
            for rule in cases.RULES:
                yield pytest.param(item, rule, id=f"{label}/{item.case.name}[{rule}]")


@pytest.mark.parametrize("item,rule", list(_suite()))
def test_case(item, rule):
    args, reason = cases.pose(item.case)
    if reason:
        pytest.skip(reason)
    problem = cases.check(boxlerp.boxlerp, args, item.expected[rule], rule, _boxlerp.messages)
    assert problem is None, problem


def test_every_folder_has_cases():
    # A folder that moved or emptied would otherwise pass by running nothing.
    for label in FOLDERS:
        assert cases.load_folder(os.path.join(HERE, "..", label), label), label
