#!/usr/bin/env bash
# check_doc_links.sh ROOT
# Every path a document of the tree names must exist: the targets of
# Markdown links (relative to the document, anchors dropped) and the
# backquoted paths into the tree's own folders (relative to the top, or to
# the document). Paths with a placeholder (<name>, NN, *) and what a build
# makes (build/, dist/) are not checked.
set -euo pipefail
root=${1:?usage: check_doc_links.sh ROOT}
cd "$root"
folders='core|gateway|hostapi|targets|harness|tests|bench|scripts|docs|cmake|examples|\.ci'
bad=0
while IFS= read -r doc; do
  dir=$(dirname "$doc")
  # Links: ](target) with no scheme.
  while IFS= read -r hit; do
    line=${hit%%:*}
    target=${hit#*:}
    target=${target#](}; target=${target%)}; target=${target%%#*}
    case "$target" in ''|*://*|mailto:*) continue ;; esac
    if [ ! -e "$dir/$target" ]; then
      echo "$doc:$line: links to $target, which is not there"; bad=1
    fi
  done < <(grep -noE '\]\([^)[:space:]]+\)' "$doc" || true)
  # Backquoted paths into the tree.
  while IFS= read -r hit; do
    line=${hit%%:*}
    path=${hit#*:}
    path=${path#\`}; path=${path%\`}
    path=${path%%[[:space:]]*}; path=${path%:}
    case "$path" in *'<'*|*'*'*|*NN*|*'...'*|*'$'*) continue ;; esac
    if [ ! -e "$path" ] && [ ! -e "$dir/$path" ]; then
      echo "$doc:$line: names $path, which is not in the tree"; bad=1
    fi
  done < <(grep -noE "\`($folders)/[^\`]*\`" "$doc" || true)
done < <(find . -name '*.md' -not -path './build/*' -not -path './dist/*' -not -path './.git/*' | sed 's|^\./||' | sort)
exit "$bad"
