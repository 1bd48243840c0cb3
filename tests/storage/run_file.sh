#!/usr/bin/env bash
# `brindle run` takes regular files only, and program text up to 64 MB: a directory, a device
# and an oversized file are refused with one line on stderr and exit status 2, before anything runs.
set -u
brindle=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
expect() {  # FILE STDERR
  out=$("$brindle" run "$1" --documents "$work/docs" 2> "$work/err" < /dev/null)
  status=$?
  if [ "$status" != 2 ] || [ -n "$out" ] || [ "$(cat "$work/err")" != "$2" ]; then
    echo "run $1: status $status, stdout '$out', stderr '$(cat "$work/err")'"
    fail=1
  fi
}
mkdir "$work/dir.bas"
expect "$work/dir.bas" "brindle: cannot read $work/dir.bas: Is a directory"
expect /dev/zero "brindle: /dev/zero is not a regular file"
# A file that opens but fails to read (address 0 of /proc/self/mem) is an error (status 1), not
# an empty program that ran.
out=$("$brindle" run /proc/self/mem --documents "$work/docs" 2> "$work/err" < /dev/null)
status=$?
if [ "$status" != 1 ] || [ -n "$out" ] || [ "$(cat "$work/err")" != "brindle: cannot read /proc/self/mem: Input/output error" ]; then
  echo "run /proc/self/mem: status $status, stdout '$out', stderr '$(cat "$work/err")'"
  fail=1
fi
truncate -s 67108865 "$work/big.bas"
expect "$work/big.bas" "brindle: $work/big.bas is too large: a program holds at most 64 MB of text"
# Exactly 64 MB still runs (the zero bytes after the text end it).
truncate -s 67108864 "$work/big.bas"
printf 'PRINT "ran"' | dd of="$work/big.bas" conv=notrunc status=none
out=$("$brindle" run "$work/big.bas" --documents "$work/docs" < /dev/null 2>&1)
[ "$out" = $'ran\nOK' ] || { echo "64 MB program: '$out'"; fail=1; }
exit $fail
