#!/usr/bin/env bash
# A program file holds at most 1,000,000 lines and 4,000,000 tokens, so that the largest one
# accepted stays well under a gigabyte: one line or one token more is refused with a clear
# message before anything runs.
#   program_bounds.sh BRINDLE
set -u
brindle=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
refused() {  # FILE [MODE]: brindle MODE FILE must stop at once with the message, printing nothing
  local name=$1 mode=${2:-run}
  (cd "$dir" && echo 'PRINT 1' | "$brindle" "$mode" "$name" --documents "$dir" > out 2> err)
  local status=$?
  local want="brindle: $name is too large: a program holds at most 1000000 lines and 4000000 tokens"
  if [ $status != 2 ] || [ -s "$dir/out" ] || [ "$(cat "$dir/err")" != "$want" ]; then
    echo "$mode $name: exit $status, stdout $(head -c 80 "$dir/out"), stderr $(head -c 200 "$dir/err")"
    fail=1
  fi
}
awk 'BEGIN { for (i = 0; i < 1000001; i++) print "" }' > "$dir/lines.bas"
refused lines.bas
refused lines.bas console
# 64 MB of line breaks: 64 million lines.
head -c 67108864 /dev/zero | tr '\0' '\n' > "$dir/newlines.bas"
refused newlines.bas
# 31,251 lines of A=1+1+...+1 with 129 tokens each: 4,031,379 tokens.
awk 'BEGIN { s = "A=1"; for (i = 0; i < 63; i++) s = s "+1"; for (i = 0; i < 31251; i++) print s }' \
  > "$dir/tokens.bas"
refused tokens.bas
# One line fewer is a program: the last line runs.
{ awk 'BEGIN { for (i = 0; i < 999999; i++) print "" }'; echo 'PRINT "last"'; } > "$dir/most.bas"
"$brindle" run "$dir/most.bas" --documents "$dir" > "$dir/out" 2>&1
[ "$(cat "$dir/out")" = "$(printf 'last\nOK')" ] || { echo "most.bas: $(head -c 200 "$dir/out")"; fail=1; }
exit $fail
