# The release: scripts/dist builds every shipped module (in the build
# folders the steps before have filled, so little is rebuilt), checks each
# one's shape and packs them; the zip must hold exactly what INSTALL.txt
# lists, in one folder boxlerp-VERSION: the Octave package, the source
# archive, the note and the licence, and in matlab/ the modules, the help
# file and the self-test. Then, unzipped as a user would: the Octave
# package installs with pkg install, run in the release folder as the
# README says, into a temporary prefix, loads, runs, shows its help, passes
# the self-test and gives the case suite's bits, and boxlerp_build builds
# the module from the source archive inside, with the self-test beside it.
# Every link in the documents that ship (the release's README, the source
# archive's README and the documents it links) resolves in what ships. The
# Python wheel installs into a fresh virtual environment, passes its
# self-test and makes a call.
set -euo pipefail
scripts/need-packages unzip
scripts/dist
version=$(sed -nE 's/^project\(boxlerp VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
top=boxlerp-$version
zip=dist/$top.zip
note=dist/$top/INSTALL.txt
listed=$(awk '/^  mex[a-z0-9]+ +boxlerp\./ {print $2}' "$note")
archives="boxlerp-$version.tar.gz boxlerp-$version-src.zip"
for a in $archives matlab/boxlerp.m matlab/boxlerp_selftest.m; do
  grep -q "^  $a " "$note" || { echo "INSTALL.txt does not list $a" >&2; exit 1; }
done
wheel=$(awk '/^  python\/boxlerp-.*\.whl / {sub("python/", "", $1); print $1}' "$note")
[ -n "$wheel" ] || { echo "INSTALL.txt lists no Python wheel" >&2; exit 1; }
grep -q "^  python/boxlerp-$version.tar.gz " "$note" || { echo "INSTALL.txt does not list the Python sdist" >&2; exit 1; }
want=$(printf "$top/%s\n" "" $archives README.md INSTALL.txt LICENSE matlab/ \
         matlab/boxlerp.m matlab/boxlerp_selftest.m $(printf 'matlab/%s ' $listed) \
         python/ "python/boxlerp-$version.tar.gz" "python/$wheel" | sort)
got=$(unzip -Z1 "$zip" | sort)
if [ "$got" != "$want" ]; then
  echo "$zip holds:"; echo "$got"; echo "expected:"; echo "$want"; exit 1
fi
for m in $(scripts/platforms release=matlab file); do
  grep -qx "$top/matlab/$m" <<<"$got" || { echo "$zip lacks matlab/$m" >&2; exit 1; }
done
echo "$zip: $(echo $got)"

# The links of every shipped document: the release folder as unzipped, and
# the source archive unzipped on its own.
bash tests/docs/check_doc_links_test.sh
links=$(mktemp -d)
unzip -q "$zip" -d "$links"
unzip -q "$links/$top/boxlerp-$version-src.zip" -d "$links/src"
for f in README.md CONTRIBUTING.md docs/platforms.md; do
  [ -f "$links/src/$f" ] || { echo "the source archive lacks $f, which its README links" >&2; exit 1; }
done
bash tests/docs/check_doc_links.sh "$links/$top"
bash tests/docs/check_doc_links.sh "$links/src"
rm -rf "$links"
echo "links: every link in the release's and the source archive's documents resolves"

# The case runner through Octave, for the installed and the built module.
scripts/need-packages cmake ninja-build g++ make binutils octave liboctave-dev
cmake --preset octave >/dev/null
cmake --build --preset octave
runner=build/octave/boxlerp-octave-run
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
unzip -q "$zip" -d "$unpacked"
release=$unpacked/$top
package=$release/boxlerp-$version.tar.gz
# One self-test: the zip's, the package's and the source archive's.
for inner in "$(tar -xzOf "$package" boxlerp/inst/boxlerp_selftest.m)" \
             "$(unzip -p "$release/boxlerp-$version-src.zip" boxlerp_selftest.m)"; do
  [ "$inner" = "$(cat "$release/matlab/boxlerp_selftest.m")" ] ||
    { echo "the self-test in $zip differs from the one in its archives" >&2; exit 1; }
done
# The README's Octave route, in the unzipped release folder.
bash tests/octave/pkg_install_test.sh "$(command -v octave)" "$package" "$runner" --in-its-folder
bash tests/octave/boxlerp_build_test.sh "$(command -v octave)" . "$runner" "$release/matlab/boxlerp_selftest.m" \
  "$release/boxlerp-$version-src.zip"

# The Python wheel, as INSTALL.txt says: a fresh virtual environment that
# sees Debian's NumPy, the wheel alone, its self-test and a call, from a
# folder without the sources.
scripts/need-packages python3-venv python3-numpy
venv=$unpacked/venv
/usr/bin/python3 -m venv --system-site-packages "$venv"
"$venv/bin/pip" install --quiet --no-index "$release/python/$wheel"
(cd "$unpacked" && "$venv/bin/python" -m boxlerp.selftest) | tee "$unpacked/selftest.log"
tail -1 "$unpacked/selftest.log" | grep -Eq '^boxlerp selftest: [1-9][0-9]* passed, 0 failed$' ||
  { echo "the wheel's self-test did not pass" >&2; exit 1; }
(cd "$unpacked" && "$venv/bin/python" -c '
import numpy as np, boxlerp
B = boxlerp.boxlerp(np.array([[1.0, 2, 3], [4, 5, 6]]), 4, 2)
assert B.shape == (4, 2) and B[0, 0].hex() == "0x1.5555555555555p+0", B
print("the wheel resizes:", B.shape)')
