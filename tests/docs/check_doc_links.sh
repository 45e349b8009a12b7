#!/usr/bin/env bash
# check_doc_links.sh [--paths] ROOT
#
# The links of every Markdown document under ROOT. Each [text](target) and
# ![alt](target) outside code must name a file or folder that exists,
# relative to the document, and under ROOT. Then, by what ROOT is:
#
# - What ships (the default: the unpacked release with its source archive
#   unpacked into it, or the repository as the archive takes it): a
#   #anchor must name a heading of the linked document (or of the same
#   one), spelt as the renderers make it: lower case, punctuation but - and
#   _ dropped, spaces as -; and a link to the web is refused, since a user
#   who unpacks the release may read it offline, and where the rest lives
#   is said in words. 60-dist runs it on the release, ctest docs.links on
#   the tree.
# - --paths, the repository: every path a document names must exist, the
#   link targets (anchors and web addresses are not paths) and the
#   backquoted paths into the tree's own folders (relative to the top, or
#   to the document). Paths with a placeholder (<name>, NN, *, ..., $) and
#   what a build makes (build/, dist/) are not checked. ctest
#   layout.doc_links runs it.
#
# Prints one line per fault and exits 1 if there is any.
set -euo pipefail
mode=ships
if [ "${1:-}" = --paths ]; then
  mode=paths
  shift
fi
root=$(realpath "${1:?usage: check_doc_links.sh [--paths] ROOT}")
cd "$root"
folders='core|gateway|hostapi|targets|harness|tests|bench|scripts|docs|cmake|examples|\.ci'
status=0

# The text of FILE outside fenced code blocks and code spans.
prose() {
  awk '/^[[:space:]]*```/ { fence = !fence; print ""; next }
       { if (fence) print ""; else { gsub(/`[^`]*`/, ""); print } }' "$1"
}
# The anchors of the headings of FILE.
anchors() {
  awk '/^[[:space:]]*```/ { fence = !fence; next } !fence && /^#+ / { sub(/^#+ +/, ""); print }' "$1" |
    tr '[:upper:]' '[:lower:]' | sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

while IFS= read -r -d '' doc; do
  doc=${doc#./}
  dir=$(dirname "$doc")
  while IFS=: read -r line target; do
    [ -n "$target" ] || continue
    where="$doc:$line: ($target)"
    case "$target" in
      *://*|mailto:*)
        [ $mode = paths ] || { echo "$where: a link outside what ships"; status=1; }
        continue ;;
    esac
    path=${target%%#*}
    anchor=
    [ "$path" = "$target" ] || anchor=${target#*#}
    if [ -z "$path" ]; then
      file=$root/$doc
    else
      file=$(realpath -m "$dir/$path")
      case "$file/" in
        "$root"/*) ;;
        *) echo "$where: leaves the tree"; status=1; continue ;;
      esac
      if [ ! -e "$file" ]; then
        if [ $mode = paths ]; then
          echo "$where: links to $path, which is not there"
        else
          echo "$where: links to $path, which is not there: no such file in what ships"
        fi
        status=1
        continue
      fi
    fi
    if [ -n "$anchor" ] && [ $mode = ships ]; then
      case "$file" in
        *.md) anchors "$file" | grep -qxF -- "$anchor" ||
                { echo "$where: no heading '$anchor' in ${file#"$root"/}"; status=1; } ;;
        *) echo "$where: an anchor into a file that is not Markdown"; status=1 ;;
      esac
    fi
  done < <(prose "$doc" | grep -noE '\]\([^) ]+\)' | sed -E 's/^([0-9]+):\]\((.*)\)$/\1:\2/')

  [ $mode = paths ] || continue
  # Backquoted paths into the tree.
  while IFS= read -r hit; do
    line=${hit%%:*}
    path=${hit#*:}
    path=${path#\`}; path=${path%\`}
    path=${path%%[[:space:]]*}; path=${path%:}
    case "$path" in *'<'*|*'*'*|*NN*|*'...'*|*'$'*) continue ;; esac
    if [ ! -e "$path" ] && [ ! -e "$dir/$path" ]; then
      echo "$doc:$line: names $path, which is not in the tree"; status=1
    fi
  done < <(grep -noE "\`($folders)/[^\`]*\`" "$doc" || true)
done < <(find . -name '*.md' -not -path './build/*' -not -path './dist/*' -not -path '*/build/*' -not -path '*/.git/*' -print0 |
           sort -z)
exit $status
