#!/usr/bin/env bash
# Runs one BASIC transcript through the real executable and compares the exact output.
#   NAME.bas      a program: `brindle run NAME.bas`          (or NAME.session: `brindle console`)
#   NAME.in       optional standard input (for .session files the session itself is stdin)
#   NAME.out      the exact expected standard output
#   NAME.err      optional: the exact expected standard error
#   NAME.exit     optional: the expected exit status (default 0)
#   NAME.args     optional: extra command-line options, one line
# Each run gets a fresh documents directory and --seed 1. Every transcript runs twice: as it
# runs normally, and with --walk (the executors alone, no decoded or compiled form); both must
# give exactly the expected output.
set -u
brindle=$1
src=$2
base=${src%.*}
kind=${src##*.}
args=()
[ -f "$base.args" ] && read -r -a args < "$base.args"
expected_status=0
[ -f "$base.exit" ] && expected_status=$(cat "$base.exit")
fail=0
for way in plain --walk; do
  docs=$(mktemp -d)
  out=$docs/.stdout
  err=$docs/.stderr
  walk=()
  [ "$way" = --walk ] && walk=(--walk)
  if [ "$kind" = session ]; then
    (cd "$(dirname "$src")" && "$brindle" console --documents "$docs" --seed 1 "${walk[@]}" "${args[@]}" \
      < "$src" > "$out" 2> "$err")
    status=$?
  else
    input=/dev/null
    [ -f "$base.in" ] && input=$base.in
    (cd "$(dirname "$src")" && "$brindle" run "$(basename "$src")" --documents "$docs" --seed 1 "${walk[@]}" \
      "${args[@]}" < "$input" > "$out" 2> "$err")
    status=$?
  fi
  if ! cmp -s "$out" "$base.out"; then
    echo "stdout ($way) differs from $base.out:"
    diff <(cat -A "$base.out") <(cat -A "$out") | head -40
    fail=1
  fi
  if [ -f "$base.err" ] && ! cmp -s "$err" "$base.err"; then
    echo "stderr ($way) differs from $base.err:"
    diff "$base.err" "$err" | head -20
    fail=1
  fi
  if [ "$status" != "$expected_status" ]; then
    echo "exit status ($way) $status, expected $expected_status"
    [ -s "$err" ] && head -5 "$err"
    fail=1
  fi
  rm -rf "$docs"
done
exit $fail
