#!/usr/bin/env bash
# --log FILE: the log function's lines go to the file and never to stdout or stderr.
set -u
brindle=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'DIM A(2)\nPRINT "x"\nA(3) = 1\n' > "$dir/p.bas"
"$brindle" run "$dir/p.bas" --documents "$dir" --seed 1 > "$dir/plain.out" 2> "$dir/plain.err"
"$brindle" run "$dir/p.bas" --documents "$dir" --seed 1 --log "$dir/log" > "$dir/logged.out" 2> "$dir/logged.err"
status=$?
fail=0
[ "$status" = 1 ] || { echo "exit status $status"; fail=1; }
cmp -s "$dir/plain.out" "$dir/logged.out" || { echo "stdout differs with --log"; fail=1; }
cmp -s "$dir/plain.err" "$dir/logged.err" || { echo "stderr differs with --log"; fail=1; }
grep -q "^Code.Tick: pipeline break" "$dir/log" || { echo "no slice lines in the log:"; cat "$dir/log"; fail=1; }
if grep -q "Code.Tick\|DoDir" "$dir/plain.out" "$dir/plain.err"; then
  echo "log lines reached stdout or stderr"
  fail=1
fi
exit $fail
