# The Python package: built from targets/python and installed into a fresh
# virtual environment as the README says (offline, Debian's NumPy), then
# its self-test, the pytest suite (every case file bit for bit, layouts,
# refusals, refused allocations, threads, the README's Python examples),
# the suite failing on a planted fault, a valgrind run on the extension,
# and the agreement with the Octave module on random inputs.
set -euo pipefail
scripts/need-packages python3-dev python3-venv python3-numpy python3-pytest python3-mesonpy meson ninja-build \
  patchelf pkgconf g++ valgrind cmake octave liboctave-dev binutils
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The README's install command, word for word, in a home of its own (its
# apt-get part through need-packages, which waits for the package lock),
# and its check line.
readme=$(awk '/^## Python$/ {p = 1} p && /^```sh$/ {getline; print; exit}' README.md)
case "$readme" in *"pip install"*) ;; *) echo "25-python: no install command in the README's Python section" >&2; exit 1 ;; esac
steps=()
mapfile -t parts < <(sed 's/ && /\n/g' <<<"$readme")
for part in "${parts[@]}"; do
  case "$part" in
    "apt-get update") ;;
    "apt-get install -y "*) scripts/need-packages ${part#apt-get install -y } ;;
    *) steps+=("$part") ;;
  esac
done
mkdir "$work/home"
HOME=$work/home bash -c "$(printf '%s && ' "${steps[@]}") true"
check=$(awk '/^## Python$/ {p = 1} p && /^```sh$/ {n++; if (n == 2) {getline; print; exit}}' README.md)
(cd "$work" && HOME=$work/home bash -c "${check%%#*}") | tail -1 | grep -Eq '^boxlerp selftest: [1-9][0-9]* passed, 0 failed$' ||
  { echo "25-python: the README's check line did not pass" >&2; exit 1; }

venv=$work/venv
bash tests/python/install_fresh.sh targets/python "$venv"
python=$venv/bin/python

# The self-test, from a folder without the sources, as a user runs it.
(cd "$work" && "$python" -m boxlerp.selftest) | tee "$work/selftest.log"
tail -1 "$work/selftest.log" | grep -Eq '^boxlerp selftest: [1-9][0-9]* passed, 0 failed$' ||
  { echo "25-python: the self-test did not pass" >&2; exit 1; }

# The extension shows only its entry point, and asks for no glibc beyond
# 2.35 (docs/platforms.md, Python).
so=$("$python" -c 'import boxlerp._boxlerp as m; print(m.__file__)')
exports=$(objdump -T "$so" | awk '$2 == "g" && $4 != "*UND*" {print $NF}' | sort -u)
[ "$exports" = PyInit__boxlerp ] || { echo "25-python: the extension exports: $exports" >&2; exit 1; }
newest=$(objdump -T "$so" | grep -o 'GLIBC_[0-9.]*' | sort -Vu | tail -1)
[ "$(printf '%s\n' "$newest" GLIBC_2.35 | sort -V | tail -1)" = GLIBC_2.35 ] ||
  { echo "25-python: the extension needs $newest" >&2; exit 1; }

# The package's version is the project's.
version=$(sed -nE 's/^project\(boxlerp VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
got=$("$python" -c 'import boxlerp; print(boxlerp.__version__)')
[ "$got" = "$version" ] || { echo "25-python: the package is version $got, the project $version" >&2; exit 1; }

# The Octave module for the agreement test (20-octave has built it).
cmake --preset octave >/dev/null
cmake --build --preset octave --target boxlerp_octave
export BOXLERP_OCTAVE_MODULE_DIR=$PWD/build/octave

# pytest exits 0 only when every test ran and passed (1: failures, 2:
# interrupted, 3: internal error, 4: usage, 5: no tests collected).
"$python" -m pytest --import-mode=importlib -p no:cacheprovider -q -rs \
  --doctest-glob=README.md README.md tests/python
bash tests/python/planted_fault.sh .
bash tests/python/memory_check.sh "$python"
