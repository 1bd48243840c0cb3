#!/usr/bin/env bash
# --trace: every executed command's line goes to the log, whether a decoded plan or an executor
# ran it; the program's output and exit status stay as without it.
set -u
brindle=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'REM sum\nFOR I = 1 TO 3\nA = A + I\nNEXT I\n\nPRINT A\nGOSUB Done\nEND\nDone:\nRETURN\n' > "$dir/p.bas"
"$brindle" run "$dir/p.bas" --documents "$dir" --seed 1 > "$dir/plain.out" 2> "$dir/plain.err"
"$brindle" run "$dir/p.bas" --documents "$dir" --seed 1 --trace --log - > "$dir/traced.out" 2> "$dir/traced.err"
status=$?
fail=0
[ "$status" = 0 ] || { echo "exit status $status"; fail=1; }
cmp -s "$dir/plain.out" "$dir/traced.out" || { echo "stdout differs with --trace"; fail=1; }
grep "^Trace: " "$dir/traced.err" > "$dir/trace"
expected='Trace: 2: FOR I = 1 TO 3
Trace: 3: A = A + I
Trace: 4: NEXT I
Trace: 3: A = A + I
Trace: 4: NEXT I
Trace: 3: A = A + I
Trace: 4: NEXT I
Trace: 6: PRINT A
Trace: 7: GOSUB Done
Trace: 10: RETURN
Trace: 8: END'
if [ "$(cat "$dir/trace")" != "$expected" ]; then
  echo "trace differs:"
  diff <(echo "$expected") "$dir/trace"
  fail=1
fi
# The console traces the lines typed at it; without --log the trace goes nowhere.
printf 'PRINT 1\n' | "$brindle" console --documents "$dir" --trace --log "$dir/console.log" > /dev/null
grep -qx "Trace: PRINT 1" "$dir/console.log" || { echo "no console trace:"; cat "$dir/console.log"; fail=1; }
"$brindle" run "$dir/p.bas" --documents "$dir" --seed 1 --trace > "$dir/quiet.out" 2> "$dir/quiet.err"
cmp -s "$dir/plain.err" "$dir/quiet.err" || { echo "--trace without --log wrote to stderr"; fail=1; }
# stdout and stderr into one pipe: the terminal text reaches it before an input waits, and before
# the failed line's message; the trace of the lines run in between comes in between.
printf 'PRINT "first"; 1\nINPUT "name"; N$\nPRINT "hello "; N$\nPRINT "x"; A(20)\n' > "$dir/order.bas"
(cd "$dir" && echo Ann | "$brindle" run order.bas --documents "$dir" --seed 1 --trace --log - > merged 2>&1)
expected='Trace: 1: PRINT "first"; 1
Trace: 2: INPUT "name"; N$
first1
name? Trace: 3: PRINT "hello "; N$
Trace: 4: PRINT "x"; A(20)
Ann
hello Ann
xERROR: Invalid array bounds
order.bas:4: Invalid array bounds'
# Only the trace, the text and the error: the log's other lines say where it runs.
merged=$(perl -0pe 's/Code\.Tick: pipeline break after \d+ executed commands\.\n//g; s/^DoDir: .*\n//mg' "$dir/merged")
if [ "$merged" != "$expected" ]; then
  echo "stdout and stderr out of order:"
  diff <(echo "$expected") <(echo "$merged")
  fail=1
fi
exit $fail
