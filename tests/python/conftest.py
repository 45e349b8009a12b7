# The Python package's tests run against the installed package, never the
# source folder (targets/python is not importable as it stands: the
# extension is built by meson-python):
#   VENV/bin/python -m pytest --import-mode=importlib tests/python
# scripts/test.d/25-python.sh makes the environment and runs them.
