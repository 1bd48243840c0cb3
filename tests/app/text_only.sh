#!/usr/bin/env bash
# A run that only prints never loads the text libraries, however much it prints and however long
# it runs: nothing lays its lines out unless something looks at the screen. A screenshot does.
set -u
brindle=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# Far more text than the terminal keeps back, then a while with nothing printed.
printf 'FOR I = 1 TO 30000\nPRINT "line "; I\nNEXT\nT = TICKCOUNT\nWHILE TICKCOUNT - T < 0.3\nWEND\n' > "$dir/p.bas"
fail=0
loaded() { grep -oE "file=lib(pango|fontconfig)[^ ]*" "$dir/ld" | sort -u | tr '\n' ' '; }
LD_DEBUG=files "$brindle" run "$dir/p.bas" --documents "$dir" > "$dir/out" 2> "$dir/ld" || fail=1
[ "$(tail -1 "$dir/out")" = "OK" ] || { echo "the run did not end"; fail=1; }
[ -z "$(loaded)" ] || { echo "a text-only run loaded $(loaded)"; fail=1; }
LD_DEBUG=files "$brindle" run "$dir/p.bas" --documents "$dir" --screenshot "$dir/s.png" > /dev/null 2> "$dir/ld"
[ -n "$(loaded)" ] || { echo "a run with a screenshot loaded no text library"; fail=1; }
exit $fail
