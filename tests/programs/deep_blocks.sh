#!/usr/bin/env bash
# Blocks nested 80,000 deep run in about a second: finding a block's partner must not walk the
# block each time (that took minutes at this depth). Its ctest TIMEOUT is the check on time.
#   deep_blocks.sh BRINDLE
set -u
brindle=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
depth=80000
awk -v n=$depth 'BEGIN {
  # IF ... ELSE ... ENDIF, every condition true: each ELSE reached from above jumps to its ENDIF.
  for (i = 0; i < n; i++) print "IF 1 THEN"
  print "PRINT \"deep if\""
  for (i = 0; i < n; i++) { print "ELSE"; print "PRINT \"wrong\""; print "ENDIF" }
  # WHILE loops that end together: each WEND goes back to its WHILE, which then skips to after it.
  print "K = 0"
  for (i = 0; i < n; i++) print "WHILE K < 1"
  print "K = 1"
  print "PRINT \"deep while\""
  for (i = 0; i < n; i++) print "WEND"
  # A FOR that runs zero times over a deep body, then one that runs twice around it.
  print "FOR I = 2 TO 1"
  for (i = 0; i < n; i++) print "IF 0 THEN"
  for (i = 0; i < n; i++) print "ENDIF"
  print "NEXT"
  print "FOR I = 1 TO 2"
  for (i = 0; i < n; i++) print "IF I = 2 THEN"
  print "PRINT \"deep for \"; I"
  for (i = 0; i < n; i++) print "ENDIF"
  print "NEXT"
}' > "$dir/deep.bas"
printf 'deep if\ndeep while\ndeep for 2\nOK\n' > "$dir/expected"
"$brindle" run "$dir/deep.bas" --documents "$dir" > "$dir/out" 2>&1
status=$?
if [ $status != 0 ] || ! cmp -s "$dir/out" "$dir/expected"; then
  echo "exit status $status; output:"
  head -5 "$dir/out"
  exit 1
fi
