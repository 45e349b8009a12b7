"""Check the installed boxlerp package: python3 -m boxlerp.selftest

Calls boxlerp.boxlerp on the cases of the boxlerp test suite that ship with
the package (the documented examples, both call forms, 2-D and 3-D arrays,
enlarging, shrinking and both at once, subnormal and non-finite samples,
the messages and refusals), under both size rules, and compares every
result bit for bit, and every message of the module word for word, with the
outputs that every build of boxlerp is tested against.

It prints one line for each case that fails (FAIL), a line with the
module, Python, NumPy and the platform, and last:

    boxlerp selftest: N passed, M failed

and exits with 0 when nothing failed. If anything fails, please paste its
whole output into a bug report.
"""
import os
import platform
import sys

import numpy as np

import boxlerp
from boxlerp import _boxlerp, cases


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    passed = failed = not_posed = 0
    suite = []
    for label in ("cases", os.path.join("cases", "sizes64")):
        folder = os.path.join(here, label)
        if os.path.isdir(folder):
            suite += cases.load_folder(folder, label)
    if not suite:
        print(f"FAIL no case files beside {here}: the package is incomplete; install it again")
        failed = 1
    for item in suite:
        args, reason = cases.pose(item.case)
        if reason:
            not_posed += 1
            continue
        for rule in cases.RULES:
            problem = cases.check(boxlerp.boxlerp, args, item.expected[rule], rule, _boxlerp.messages)
            if problem is None:
                passed += 1
            else:
                failed += 1
                print(f"FAIL {item.case.name} (rule={rule!r}): {problem}")
    note = f", {not_posed} cases a Python call cannot pose left out" if not_posed else ""
    print(f"module {_boxlerp.__file__}")
    print(f"boxlerp {boxlerp.__version__} (ceiling and nearest size rules), Python {platform.python_version()}, "
          f"NumPy {np.__version__}, platform {platform.platform()} {platform.machine()}{note}")
    print(f"boxlerp selftest: {passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
