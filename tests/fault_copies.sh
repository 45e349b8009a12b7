# Sourced by the tests of a tree check: the check runs against copies of a
# tree with one fault each, and every fault must fail it with its own
# message.
#
# The sourcing script makes its copy with copy_tree (or sets work, a scratch
# folder, and pristine, the unchanged copy, itself), sets check (the check script, run as `bash $check COPY`, or as
# `bash $check ARGS... COPY` with the array check_args), calls
# expect_faults with its cases and exits with $failed. A case is
# "name|the fault, run in a fresh copy (empty: none)|what the check must say
# (empty: it must pass)".
failed=0
[ -n "${check_args+set}" ] || check_args=()

# copy_tree ROOT [PATHSPEC...]: sets work, a scratch folder removed on exit,
# and pristine, the unchanged copy: the files git knows under PATHSPEC, or
# the whole tree but its build and dist folders where there is no PATHSPEC
# or no checkout.
copy_tree() {
  local from=$1
  shift
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  pristine=$work/pristine
  mkdir "$pristine"
  if [ $# -gt 0 ] && (cd "$from" && git ls-files -z --cached --others --exclude-standard -- "$@" |
                      xargs -0 cp --parents -t "$pristine" 2>/dev/null); then
    return 0
  fi
  (cd "$from" && tar -c --exclude=./build --exclude=./dist --exclude=./.git .) | tar -x -C "$pristine"
}
expect_faults() {  # expect_faults CASE...
  local c name fault want copy=$work/copy out status
  for c in "$@"; do
    IFS='|' read -r name fault want <<<"$c"
    rm -rf "$copy"
    cp -r "$pristine" "$copy"
    (cd "$copy" && eval "$fault")
    status=0
    out=$(bash "$check" "${check_args[@]}" "$copy" 2>&1) || status=$?
    if [ -z "$want" ]; then
      if [ $status -eq 0 ]; then echo "ok: $name"; else echo "$out"; echo "FAIL: $name: refused"; failed=1; fi
    elif [ $status -eq 0 ]; then
      echo "FAIL: $name: passed the check"; failed=1
    elif ! grep -qF -- "$want" <<<"$out"; then
      echo "$out"; echo "FAIL: $name: did not say \"$want\""; failed=1
    else
      echo "ok: $name"
    fi
  done
}
