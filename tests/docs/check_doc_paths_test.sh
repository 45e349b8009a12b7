#!/usr/bin/env bash
# check_doc_paths_test.sh ROOT
#
# The link check's --paths rules (check_doc_links.sh --paths: every path the
# tree's documents name exists) against copies of the tree with one fault
# each: every fault must fail it with its own message; the unchanged copy,
# and placeholders, web links and anchors, must pass.
set -euo pipefail
root=$(cd "${1:?usage: check_doc_paths_test.sh ROOT}" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../fault_copies.sh"
copy_tree "$root"

# name | the fault, run in the copy (empty: none) | what the check must say (empty: it passes)
cases=(
  "the unchanged tree||"
  "placeholders, web links and anchors|printf '%s\n' '\`harness/<name>/CMakeLists.txt\`, \`scripts/test.d/NN-*.sh\`' '[web](https://example.org/a.md) [here](#layout)' >> docs/design.md|"
  "a link to nothing|echo '[gone](gone.md)' >> docs/design.md|links to gone.md, which is not there"
  "a link written from the top, not from the document|echo '[p](docs/platforms.md#linux)' >> docs/design.md|links to docs/platforms.md, which is not there"
  "a backquoted path to nothing|echo 'see \`core/gone.cpp\` for it' >> CONTRIBUTING.md|names core/gone.cpp, which is not in the tree"
)
check=$here/check_doc_links.sh
check_args=(--paths)
expect_faults "${cases[@]}"
[ $failed -eq 0 ] && echo "the document check refuses each of $(( ${#cases[@]} - 2 )) faults and passes the tree"
exit $failed
