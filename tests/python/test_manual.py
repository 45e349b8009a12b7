# help(boxlerp.boxlerp) is the manual: its examples run, and it names every
# message the module's size checks raise.
import doctest
import re

import boxlerp
from boxlerp import _boxlerp


def test_manual_examples_run():
    finder = doctest.DocTestFinder()
    runner = doctest.DocTestRunner()
    for test in finder.find(boxlerp.boxlerp, "boxlerp", globs={"np": boxlerp.np, "boxlerp": boxlerp.boxlerp}):
        runner.run(test)
    summary = runner.summarize(verbose=False)
    assert summary.attempted > 0 and summary.failed == 0


def test_manual_names_every_message():
    manual = re.sub(r"\s+", " ", boxlerp.boxlerp.__doc__)
    for message in _boxlerp.messages:
        assert message in manual, message
