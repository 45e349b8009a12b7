#!/usr/bin/env bash
# check_messages.sh ROOT
#
# gateway/messages.h is the one list of the module's messages. This fails
# when a copy of one grows back or when a document drifts from it:
#   - the list reads (scripts/messages), and no other source of the tree
#     defines a message or hands mexErrMsgTxt a text of its own;
#   - what the list says raises each message names it: gateway/ for
#     gateway, the Octave adapter for octave, both for wide;
#   - the README's table of messages is the list's texts and whens, in the
#     list's order;
#   - the help file (targets/help/boxlerp.m) names every refusal in the
#     list's words.
set -euo pipefail
root=$(cd "${1:?usage: check_messages.sh ROOT}" && pwd)
cd "$root"
bad=0
fail() { echo "$*"; bad=1; }
list=$(bash scripts/messages "$root") || { echo "gateway/messages.h does not read as the list of messages"; exit 1; }
tab=$'\t'

sources=$(find core gateway hostapi targets harness tests bench -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) |
  grep -vx gateway/messages.h | sort)
for f in $sources; do
  grep -qE '^[[:space:]]*#[[:space:]]*define[[:space:]]+MSG_' "$f" &&
    fail "$f defines a message: add it to gateway/messages.h"
done
# Module and adapter code name their texts; only the tests and the harness
# (whose hosts have messages of their own) write literals.
for f in $(grep -vE '^(tests|harness|bench)/' <<<"$sources"); do
  grep -qE '(mexErrMsgTxt|boxlerp_oct_mexErrMsgTxt)\("' "$f" &&
    fail "$f hands mexErrMsgTxt a text of its own: add it to gateway/messages.h"
done

adapter=targets/octave/adapter
while IFS="$tab" read -r name raised _ _ _; do
  uses() { grep -rqw --include='*.cpp' --include='*.h' --exclude=messages.h -- "$name" "$@"; }
  case "$raised" in
    gateway) uses gateway || fail "messages.h says the gateway raises $name, which gateway/ never names" ;;
    octave) uses "$adapter" || fail "messages.h says the Octave adapter raises $name, which $adapter never names" ;;
    wide) { uses gateway && uses "$adapter"; } ||
            fail "messages.h says the wide-shape check raises $name, which gateway/ and $adapter must both name" ;;
  esac
done <<<"$list"

# The README's table: the rows under "| message | when |" of its Messages
# section, up to the first line that is not a row.
want=$(awk -F'\t' '{ printf "| `%s` | %s |\n", $5, $4 }' <<<"$list")
got=$(awk '/^## Messages/ { s = 1 } s && /^\| message \| when \|$/ { t = 1; getline; next }
           t && !/^\|/ { exit } t { print }' README.md)
if [ "$got" != "$want" ]; then
  fail "README.md's table of messages is not gateway/messages.h's texts and whens in its order:"
  diff <(echo "$want") <(echo "$got") | sed 's/^/  /' || true
fi

# The help block of the help file as one line of words.
help=$(awk 'NR > 1 && !/^%/ { exit } NR > 1 { sub(/^%[[:space:]]*/, ""); printf "%s ", $0 }' targets/help/boxlerp.m |
  tr -s ' ')
while IFS="$tab" read -r name _ words _ _; do
  grep -qF -- "$words" <<<"$help" ||
    fail "targets/help/boxlerp.m does not say \"$words\", which gateway/messages.h gives as the help's words for $name"
done <<<"$list"

[ $bad -eq 0 ] && echo "gateway/messages.h lists every message once; the README's table and the help file follow it"
exit $bad
