"""python3 -m boxlerp runs the self-test (python3 -m boxlerp.selftest)."""
import sys

from .selftest import main

sys.exit(main())
