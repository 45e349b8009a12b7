#!/usr/bin/env bash
# pkg_install_test.sh OCTAVE PACKAGE.tar.gz CASE_RUNNER [--in-its-folder]
#
# Installs the Octave package the way a user does (pkg install, which builds
# the native function with mkoctfile), into a temporary prefix with a temporary
# home, so nothing outside it is written, whoever runs the test. Then, as a
# user would: pkg load boxlerp; B = boxlerp (rand (4), 2), and help boxlerp.
# The whole case suite runs through the installed module: the package's
# build gives the same bits as the CMake build. Last, what the package
# manager tells of it: pkg describe (which reads every field of DESCRIPTION
# it knows, Depends among them), pkg list, and pkg uninstall, after which
# nothing of it is left in the prefix.
#
# With --in-its-folder, Octave runs in the folder that holds the package,
# which pkg install gets by its bare name: the route of a user who unzipped
# the release and follows its README there. Whatever else lies in that
# folder comes first on Octave's path, so it must not hide the package.
set -euo pipefail
octave=$1
package=$(realpath "$2")
runner=$(realpath "$3")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
export HOME=$work/home
mkdir -p "$HOME"
if [ "${4:-}" = --in-its-folder ]; then
  cd "$(dirname "$package")"
  package=$(basename "$package")
else
  cd "$work"
fi

octave_eval() { "$octave" --no-gui --no-window-system --norc --no-history --quiet --eval "$1"; }

# Every run of Octave points pkg at the temporary prefix and package lists.
setup="pkg ('prefix', '$work/share', '$work/lib');
       pkg ('local_list', '$work/octave_packages');
       pkg ('global_list', '$work/global_octave_packages');"

octave_eval "$setup pkg ('install', '-local', '-verbose', '$package');" > "$work/install.log" 2>&1 || {
  cat "$work/install.log"; echo "pkg install failed"; exit 1; }
# mkoctfile must have compiled every file with the build's arithmetic flags,
# and without Octave's default threading flags.
compiles=$(grep -E '^(g\+\+|gcc) ' "$work/install.log" || true)
[ -n "$compiles" ] || { cat "$work/install.log"; echo "no compiler commands in the install log"; exit 1; }
if echo "$compiles" | grep -v -q -- '-ffp-contract=off'; then
  echo "$compiles"; echo "a compile without -ffp-contract=off"; exit 1
fi
if echo "$compiles" | grep -E -q -- '-ffast-math|-fopenmp|-pthread'; then
  echo "$compiles"; echo "unwanted flags in the package build"; exit 1
fi

octave_eval "$setup
  pkg load boxlerp;
  B = boxlerp (rand (4), 2);
  assert (size (B), [8 8]);
  module = which ('boxlerp');
  [dir, name, ext] = fileparts (module);
  assert (ext, '.oct');
  text = evalc ('help boxlerp');
  assert (! isempty (strfind (text, 'B = boxlerp(A, rows, cols)')), 'help text not shown');
  fid = fopen ('$work/module_dir', 'w'); fputs (fid, dir); fclose (fid);
  printf ('installed: %s\n', module);" || { echo "pkg load / call / help failed"; exit 1; }

# The self-test the package carries, as a user runs it after pkg load.
octave_eval "$setup pkg load boxlerp; exit (~boxlerp_selftest ())" > "$work/selftest.log" 2>&1 || {
  cat "$work/selftest.log"; echo "the package's self-test fails"; exit 1; }
tail -n 1 "$work/selftest.log"

module_dir=$(cat "$work/module_dir")
bash "$here/check_octave_module.sh" "$module_dir/boxlerp.oct"
bash "$here/../cases/check_case_suite.sh" ceiling "$runner" --module-dir "$module_dir"

octave_eval "$setup
  [desc, flag] = pkg ('describe', 'boxlerp');
  assert (flag, {'Not loaded'});
  d = desc{1};
  assert (d.name, 'boxlerp');
  assert (d.provides{1}.category, 'Resizing');
  assert (d.provides{1}.functions, {'boxlerp'});
  assert (numel (d.depends), 1);
  assert (d.depends{1}.package, 'octave');
  assert (d.depends{1}.operator, '>=');
  %% The floor must hold for the Octave that builds and tests the package.
  assert (compare_versions (OCTAVE_VERSION, d.depends{1}.version, '>='), ...
          'DESCRIPTION asks for Octave %s; this is %s', d.depends{1}.version, OCTAVE_VERSION);
  text = evalc ('pkg describe -verbose boxlerp');
  assert (! isempty (strfind (text, 'Package name:')), text);
  assert (! isempty (strfind (text, 'boxlerp')), text);
  [user, system] = pkg ('list');
  both = [user, system];
  names = cellfun (@(p) p.name, both, 'UniformOutput', false);
  assert (sum (strcmp (names, 'boxlerp')), 1);
  listed = both{strcmp (names, 'boxlerp')};
  assert (listed.version, '$(basename "$package" .tar.gz | sed 's/^boxlerp-//')');
  text = evalc ('pkg list');
  assert (! isempty (regexp (text, 'boxlerp\s*\|\s*[0-9.]+\s*\|', 'once')), text);
  %% -local as it was installed: as root, a bare uninstall would write the
  %% global list and leave the package in the local one (Octave 7.3).
  pkg ('uninstall', '-local', 'boxlerp');
  [user, system] = pkg ('list');
  assert (isempty ([user, system]), 'boxlerp is still listed after pkg uninstall');
  assert (exist (['$work/share/boxlerp-' listed.version], 'dir') == 0, 'pkg uninstall left its folder');
  printf ('package: described (depends on octave %s %s), listed and uninstalled\n', ...
          d.depends{1}.operator, d.depends{1}.version);" || { echo "pkg describe / list / uninstall failed"; exit 1; }
[ -z "$(find "$work/share" "$work/lib" -mindepth 1 -print -quit 2>/dev/null)" ] ||
  { find "$work/share" "$work/lib"; echo "pkg uninstall left files in the prefix"; exit 1; }
echo "package: installed, loaded, called, described, listed, uninstalled, and the case suite is identical"
