#!/usr/bin/env bash
# The extremes every program file must survive through the real executable: binary bytes, a
# 100,000-character line, 10,000 nested parentheses and a million DATA items. Each run must end
# on its own (no crash, no hang) with its documented exit status.
set -u
brindle=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() {  # name expected-status
  local status
  timeout 120 "$brindle" run "$dir/$1.bas" --documents "$dir/docs" --seed 1 < /dev/null > "$dir/$1.out" 2> "$dir/$1.err"
  status=$?
  if [ "$status" != "$2" ]; then
    echo "$1: exit status $status, expected $2"; head -c 300 "$dir/$1.err"; fail=1
  fi
}
head -c 20000 /dev/urandom > "$dir/binary.bas"
printf 'PRINT "x"\n' >> "$dir/binary.bas"
timeout 120 "$brindle" run "$dir/binary.bas" --documents "$dir/docs" < /dev/null > /dev/null 2>&1
case $? in 0|1|2) ;; *) echo "binary: crashed or hung"; fail=1 ;; esac

{ printf 'A$ = "'; head -c 100000 /dev/zero | tr '\0' 'x'; printf '"\nPRINT LEN(A$)\n'; } > "$dir/long.bas"
# Only 255 characters of a line are read: the literal is left open, a clear error.
check long 1

{ printf 'A = '; head -c 10000 /dev/zero | tr '\0' '('; printf '1'; head -c 10000 /dev/zero | tr '\0' ')'; printf '\n'; } > "$dir/parens.bas"
check parens 1

awk 'BEGIN { for (l = 0; l < 20000; l++) { s = "DATA 1"; for (i = 1; i < 50; i++) s = s ",1"; print s }
             print "N = 0"; print "FOR I = 1 TO 1000000"; print "READ A"; print "N = N + A"; print "NEXT"
             print "PRINT N"; print "READ A" }' > "$dir/data.bas"
check data 1
[ "$(cat "$dir/data.out")" = "$(printf '1000000\nERROR: No DATA to READ')" ] || { echo "data: $(head -c 100 "$dir/data.out")"; fail=1; }
exit $fail
