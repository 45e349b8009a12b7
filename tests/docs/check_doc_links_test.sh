#!/usr/bin/env bash
# check_doc_links_test.sh: check_doc_links.sh passes a small tree whose
# links all resolve, and catches each kind of broken link planted in a
# copy of it, one at a time.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
good=$work/good
mkdir -p "$good/docs" "$good/matlab"
cat > "$good/README.md" <<'DOC'
# Tool 1.0

## What it computes, in short

See [the notes](docs/notes.md#the-0001-rule), [the folder](matlab/),
[below](#what-it-computes-in-short) and ![a picture](docs/p.png).
`[code](nowhere.md)` is code, and so is this block:

```text
[also code](nowhere.md)
```
DOC
printf '# Notes\n\n## The 0.001 rule\n\nBack to [the top](../README.md).\n' > "$good/docs/notes.md"
: > "$good/docs/p.png"
bash "$here/check_doc_links.sh" "$good" || { echo "FAILED: a tree whose links resolve was refused"; exit 1; }
echo "ok: a tree whose links resolve passes"

status=0
plant() {  # plant WHAT SED-EXPRESSION PATTERN
  rm -rf "$work/bad"
  cp -r "$good" "$work/bad"
  sed -i -E "$2" "$work/bad/README.md"
  if out=$(bash "$here/check_doc_links.sh" "$work/bad"); then
    echo "FAILED: $1 was not caught"; status=1
  elif grep -qE -- "$3" <<<"$out"; then
    echo "ok: $1"
  else
    echo "FAILED: $1, reported as: $out"; status=1
  fi
}
plant "a missing file" 's#docs/notes.md#docs/CONTRIBUTING.md#' 'README.md:5: .*no such file'
plant "a missing picture" 's#docs/p.png#docs/q.png#' 'no such file'
plant "a wrong anchor in another file" 's/the-0001-rule/the-0.001-rule/' "no heading 'the-0.001-rule' in docs/notes.md"
plant "a wrong anchor in the same file" 's/what-it-computes-in-short/what-it-computes/' "no heading 'what-it-computes'"
plant "a link out of the tree" 's#matlab/#../elsewhere/#' 'leaves the tree'
plant "a link to the web" 's#matlab/#https://example.org/#' 'outside what ships'
exit $status
