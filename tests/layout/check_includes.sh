#!/usr/bin/env bash
# check_includes.sh ROOT
# What ships may include only what ships: core/ includes core/ and hostapi/,
# gateway/ adds core/, hostapi/ includes only itself, and the recipes and
# adapters of targets/ include those and targets/. A quoted include that
# names a folder of the test harness or the tests (or any folder not
# listed) fails the check, so shipped code never comes to rely on a test
# host's beliefs. The one exception is the self-test's generator, a build
# tool that reads the case files with the runners' own parser. An include
# the build makes (the list of messages, cmake/Messages.cmake) must be
# made by the CMakeLists.txt of the including file's folder.
set -euo pipefail
root=${1:?usage: check_includes.sh ROOT}
cd "$root"
# Each file keeps to the rule of the longest folder it lies in.
declare -A allowed=(
  [core]="core hostapi"
  [gateway]="gateway core hostapi"
  [hostapi]="hostapi"
  [targets]="targets core gateway hostapi"
  [targets/selftest]="targets core gateway hostapi harness/runner"
)
# Made by the build from a file that ships (the Octave function's doc
# string, from targets/help/boxlerp.m), and found on the include path.
made_by_build=(boxlerp_help.inc)
rule_of() {
  local dir=$1
  while [ -z "${allowed[$dir]+set}" ]; do dir=${dir%/*}; done
  echo "$dir"
}
bad=0
while IFS=: read -r file line text; do
  target=$(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' <<<"$text")
  [ -n "$target" ] || continue
  folder=$(rule_of "$(dirname "$file")")
  case " ${made_by_build[*]} " in *" $target "*) continue ;; esac
  if [ ! -e "$(dirname "$file")/$target" ] && [ ! -e "$target" ]; then
    # A list the build writes from gateway/messages.h beside the folder's targets.
    grep -qE "boxlerp_write_message_names\(\\\$\{CMAKE_CURRENT_BINARY_DIR\}/$target " "$(dirname "$file")/CMakeLists.txt" 2>/dev/null &&
      continue
    echo "$file:$line: includes $target, which is not in the tree"; bad=1; continue
  fi
  case "$target" in
    */*) where=$target ;;
    *) where=$(dirname "$file")/$target ;;  # beside the including file
  esac
  ok=0
  for a in ${allowed[$folder]}; do
    case "$where" in "$a"/*) ok=1 ;; esac
  done
  if [ $ok -eq 0 ]; then
    echo "$file:$line: $folder/ may include only ${allowed[$folder]// /, }; it includes $target"
    bad=1
  fi
done < <(grep -rn --include='*.h' --include='*.cpp' --include='*.S' '#[[:space:]]*include' core gateway hostapi targets || true)
[ $bad -eq 0 ] && echo "includes keep to the layout: core/, gateway/, hostapi/ and targets/ include only what ships"
exit $bad
