#!/usr/bin/env bash
# make_sdist.sh ROOT OUTDIR: the Python package's source distribution,
# OUTDIR/boxlerp-VERSION.tar.gz, made from the tree at ROOT (uncommitted
# changes included). One folder boxlerp-VERSION that builds on its own:
# this folder's recipe (pyproject.toml, meson.build, the package and the
# extension's sources) at its top, beside the module recipe, the core's,
# the gateway's and the host interface's sources, the ledger of the core's
# allocations (targets/ledger, shared with the Octave function), the
# recipe's reader and the case files the self-test runs; PKG-INFO from
# pyproject.toml, as the build backend writes it. Entries are sorted and
# dated by the last commit, so the same tree gives the same archive.
set -euo pipefail
root=$(cd "${1:?usage: make_sdist.sh ROOT OUTDIR}" && pwd)
out=${2:?usage: make_sdist.sh ROOT OUTDIR}
here=$root/targets/python
version=$(sed -nE 's/^version = "([0-9.]+)"$/\1/p' "$here/pyproject.toml")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
top=$work/boxlerp-$version
mkdir -p "$top/scripts" "$top/tests/cases" "$top/targets"
cp -r "$here/pyproject.toml" "$here/meson.build" "$here/README.txt" "$here/boxlerp" "$here/src" "$top/"
cp -r "$root/module.mk" "$root/LICENSE" "$root/core" "$root/gateway" "$root/hostapi" "$top/"
cp -r "$root/targets/ledger" "$top/targets/"
cp "$root/scripts/module-recipe" "$top/scripts/"
cp "$root"/tests/cases/*.cases "$root"/tests/cases/*.expected "$top/tests/cases/"
cp -r "$root/tests/cases/sizes64" "$top/tests/cases/"
find "$top" -name __pycache__ -prune -exec rm -rf {} +
/usr/bin/python3 - "$here/pyproject.toml" "$top/PKG-INFO" <<'PY'
import sys, tomllib
import pyproject_metadata
with open(sys.argv[1], "rb") as f:
    meta = pyproject_metadata.StandardMetadata.from_pyproject(tomllib.load(f), sys.argv[1].rsplit("/", 1)[0])
with open(sys.argv[2], "w", encoding="utf-8") as f:
    f.write(str(meta.as_rfc822()))
PY
stamp=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)
mkdir -p "$out"
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" -cf - "boxlerp-$version" |
  gzip -n -9 > "$out/boxlerp-$version.tar.gz"
echo "$out/boxlerp-$version.tar.gz"
