#!/usr/bin/env bash
# check_messages_test.sh ROOT
#
# The message check against copies of the tree with one fault each: every
# fault must fail it with its own message, and the unchanged copy must pass.
set -euo pipefail
root=$(cd "${1:?usage: check_messages_test.sh ROOT}" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../fault_copies.sh"
copy_tree "$root" README.md scripts/messages core gateway hostapi targets harness tests bench

# name | the fault, run in the copy (empty: none) | what the check must say (empty: it passes)
cases=(
  "the unchanged tree||"
  "a message of the adapter's own|sed -i '1i #define MSG_MINE \"Mine.\"' targets/octave/adapter/octave_host.cpp|octave_host.cpp defines a message"
  "a text handed over as it stands|sed -i 's/mexErrMsgTxt(MSG_INPUT_COUNT)/mexErrMsgTxt(\"Two inputs.\")/' gateway/mex_function.cpp|gateway/mex_function.cpp hands mexErrMsgTxt a text of its own"
  "a message without its line above|sed -i '/^\/\/\/ gateway . sparse ./d' gateway/messages.h|does not read as the list"
  "a message no one raises|sed -i 's/^\/\/\/ octave \(. 4-D\)/\/\/\/ gateway \1/' gateway/messages.h|says the gateway raises MSG_TOO_MANY_DIMENSIONS"
  "a changed text|sed -i 's/\"One output expected.\"/\"One output only.\"/' gateway/messages.h|README.md's table of messages"
  "two rows swapped|sed -i '/^. \`Sparse A is not supported/{h;d};/^. \`An empty dimension/G' README.md|README.md's table of messages"
  "a refusal the help leaves out|sed -i 's/NaN or Inf; //' targets/help/boxlerp.m|does not say \"NaN or Inf\""
)
check=$here/check_messages.sh
expect_faults "${cases[@]}"
exit $failed
