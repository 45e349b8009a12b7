# Sourced by the tests of a tree check: the check runs against copies of a
# tree with one fault each, and every fault must fail it with its own
# message.
#
# The sourcing script sets work (a scratch folder), pristine (the unchanged
# copy) and check (the check script, run as `bash $check COPY`, or as
# `bash $check ARGS... COPY` with the array check_args), calls
# expect_faults with its cases and exits with $failed. A case is
# "name|the fault, run in a fresh copy (empty: none)|what the check must say
# (empty: it must pass)".
failed=0
[ -n "${check_args+set}" ] || check_args=()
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
