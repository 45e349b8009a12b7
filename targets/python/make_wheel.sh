#!/usr/bin/env bash
# make_wheel.sh SDIST OUTDIR: the wheel of this machine's interpreter
# (Debian's /usr/bin/python3), built from the source distribution SDIST,
# offline, in a scratch virtual environment that sees Debian's NumPy and
# build backend. Prints the wheel's path.
set -euo pipefail
sdist=$(realpath "${1:?usage: make_wheel.sh SDIST OUTDIR}")
out=${2:?usage: make_wheel.sh SDIST OUTDIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
werror=()
[ "${CI:-}" = true ] && werror=(--config-settings=setup-args=-Dwerror=true)
"$work/venv/bin/pip" wheel --quiet --no-deps --no-index --no-build-isolation "${werror[@]}" -w "$work/wheel" "$sdist"
mkdir -p "$out"
wheel=$(ls "$work"/wheel/boxlerp-*.whl)
cp "$wheel" "$out/"
echo "$out/$(basename "$wheel")"
