#!/usr/bin/env bash
# LOAD, LIST and PASTE of a program over the bounds (1,000,000 lines, 4,000,000 tokens) are
# refused with the reason and an error, and the program in memory stays as it was: nothing half
# loaded, nothing cleared.
#   storage_bounds.sh BRINDLE
set -u
brindle=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
limit="a program holds at most 1000000 lines and 4000000 tokens"
mkdir "$dir/docs"
awk 'BEGIN { for (i = 0; i < 1000001; i++) print "" }' > "$dir/docs/*^&Alines.bas"
# 31,251 lines of A=1+1+...+1 with 129 tokens each: 4,031,379 tokens.
awk 'BEGIN { s = "A=1"; for (i = 0; i < 63; i++) s = s "+1"; for (i = 0; i < 31251; i++) print s }' \
  > "$dir/docs/*^&Atokens.bas"
printf '[SAVES]\nnumSaves=2\nversion=1\n[SECTION 1]\ndrive=65\nfileName=lines.bas\ntitle=\n' \
  > "$dir/docs/code_saves_3.ini"
printf '[SECTION 2]\ndrive=65\nfileName=tokens.bas\ntitle=\n' >> "$dir/docs/code_saves_3.ini"
awk 'BEGIN { for (i = 0; i < 1000001; i++) print "PRINT 1" }' > "$dir/lines.txt"
cp "$dir/docs/*^&Atokens.bas" "$dir/tokens.txt"

check() {  # NAME EXPECTED [brindle options]: the session on stdin must print EXPECTED exactly
  local name=$1 want=$2
  shift 2
  "$brindle" console --documents "$dir/docs" "$@" > "$dir/out" 2> "$dir/err"
  if [ "$(cat "$dir/out")" != "$want" ]; then
    echo "$name:"
    diff <(echo "$want") "$dir/out" | head -20
    fail=1
  fi
}

check load "$(printf '%s\n' '10 print "kept"' 'LOAD "lines"' "lines.bas is too large: $limit" \
  'ERROR: File I/O error' OK 'LOAD "tokens"' "tokens.bas is too large: $limit" 'ERROR: File I/O error' \
  OK LIST '10 PRINT "kept"' OK RUN kept OK)" <<'IN'
10 print "kept"
LOAD "lines"
LOAD "tokens"
LIST
RUN
IN

# LIST of a named program loads it raw in place of the editor's, which must come back.
check list "$(printf '%s\n' '10 print "kept"' 'LIST "lines"' "lines.bas is too large: $limit" \
  'ERROR: File I/O error' RUN kept OK)" <<'IN'
10 print "kept"
LIST "lines"
RUN
IN

for clip in lines tokens; do
  check "paste $clip" "$(printf '%s\n' '10 print "kept"' PASTE "The clipboard is too large: $limit" \
    'ERROR: Invalid Argument' OK LIST '10 PRINT "kept"' OK)" --paste "$dir/$clip.txt" <<'IN'
10 print "kept"
PASTE
LIST
IN
done

# One line fewer pastes.
head -n 1000000 "$dir/lines.txt" > "$dir/most.txt"
check "paste most" "$(printf '%s\n' PASTE 'Pasted 1000000 commands.' OK 'PRINT 3' 3 OK)" \
  --paste "$dir/most.txt" <<'IN'
PASTE
PRINT 3
IN
exit $fail
