#!/usr/bin/env bash
# check_doc_links.sh ROOT
#
# Every Markdown document under ROOT (a tree as it ships: the unpacked
# release with its source archive unpacked into it, or the repository)
# must link only to what is under ROOT: each [text](target) and
# ![alt](target) outside code names a file or folder that exists there,
# and a #anchor names a heading of the linked document (or of the same
# one), spelt as the renderers make it: lower case, punctuation but - and
# _ dropped, spaces as -. A link to the web is refused too: a user who
# unpacks the release may read it offline, and where the rest lives is said
# in words. Prints one line per broken link and exits 1 if there is any.
set -euo pipefail
root=$(realpath "$1")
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
  dir=$(dirname "$doc")
  rel=${doc#"$root"/}
  while IFS=: read -r line target; do
    [ -n "$target" ] || continue
    where="$rel:$line: ($target)"
    case "$target" in
      *://*|mailto:*) echo "$where: a link outside what ships"; status=1; continue ;;
    esac
    path=${target%%#*}
    anchor=
    [ "$path" = "$target" ] || anchor=${target#*#}
    if [ -z "$path" ]; then
      file=$doc
    else
      file=$(realpath -m "$dir/$path")
      case "$file/" in
        "$root"/*) ;;
        *) echo "$where: leaves the tree"; status=1; continue ;;
      esac
      [ -e "$file" ] || { echo "$where: no such file in what ships"; status=1; continue; }
    fi
    if [ -n "$anchor" ]; then
      case "$file" in
        *.md) anchors "$file" | grep -qxF -- "$anchor" ||
                { echo "$where: no heading '$anchor' in ${file#"$root"/}"; status=1; } ;;
        *) echo "$where: an anchor into a file that is not Markdown"; status=1 ;;
      esac
    fi
  done < <(prose "$doc" | grep -noE '\]\([^) ]+\)' | sed -E 's/^([0-9]+):\]\((.*)\)$/\1:\2/')
done < <(find "$root" -name '*.md' -not -path '*/build/*' -not -path '*/.git/*' -print0 | sort -z)
exit $status
