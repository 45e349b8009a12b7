#!/usr/bin/env bash
# install_fresh.sh SOURCE VENV: a fresh virtual environment that sees
# Debian's NumPy, with the package built from SOURCE (targets/python of a
# tree, or a source distribution) installed into it, offline. In CI
# (CI=true) compiler warnings are errors.
set -euo pipefail
source=${1:?usage: install_fresh.sh SOURCE VENV}
venv=${2:?usage: install_fresh.sh SOURCE VENV}
rm -rf "$venv"
/usr/bin/python3 -m venv --system-site-packages "$venv"
werror=()
[ "${CI:-}" = true ] && werror=(--config-settings=setup-args=-Dwerror=true)
"$venv/bin/pip" install --quiet --no-index --no-build-isolation "${werror[@]}" "$source"
