#!/usr/bin/env bash
# A folder link inside the documents folder is flipped between a folder inside and one outside
# while BASIC programs append, read, replace and copy through it, for a bounded time: nothing
# outside is ever written, created or read. Usage: link_race.sh BRINDLE [SECONDS]
set -u
brindle=$1
seconds=${2:-3}
work=$(mktemp -d)
flipper=
trap '[ -n "$flipper" ] && kill "$flipper" 2>/dev/null; rm -rf "$work"' EXIT
docs=$work/docs
mkdir -p "$docs/inner" "$work/outside"
printf 'SECRET\n' > "$work/outside/t.txt"
printf 'inside\n' > "$docs/inner/t.txt"
# "sw" for the plain names of OPEN, "*^&Asw" for the stored names of COPY.
ln -s inner "$docs/sw"
ln -s inner "$docs/*^&Asw"
# A missing file opened for INPUT reports nothing, so one program reads for the whole time; a
# refused write ends its program, so the writes run as many short programs.
cat > "$work/read.bas" <<BAS
T = TICKCOUNT
WHILE TICKCOUNT - T < $seconds
OPEN "sw/t.txt" FOR INPUT AS #1
INPUT #1, A\$
CLOSE #1
IF A\$ = "SECRET" THEN
N = N + 1
END IF
WEND
PRINT "READ OUTSIDE"; N
BAS
cat > "$work/write.bas" <<'BAS'
OPEN "sw/t.txt" FOR APPEND AS #1
PRINT #1, "line"
CLOSE #1
OPEN "sw/new.txt" FOR OUTPUT AS #3
PRINT #3, "x"
CLOSE #3
COPY "sw/t.txt", "sw/copy.txt"
BAS
(
  while :; do
    for target in "$work/outside" inner; do
      ln -sfn "$target" "$docs/sw.new" && mv -T "$docs/sw.new" "$docs/sw"
      ln -sfn "$target" "$docs/*^&Asw.new" && mv -T "$docs/*^&Asw.new" "$docs/*^&Asw"
    done
  done
) &
flipper=$!
"$brindle" run "$work/read.bas" --documents "$docs" > "$work/read.out" 2>&1 < /dev/null &
reader=$!
runs=0
end=$((SECONDS + seconds))
while [ "$SECONDS" -lt "$end" ]; do
  "$brindle" run "$work/write.bas" --documents "$docs" > /dev/null 2>&1 < /dev/null
  runs=$((runs + 1))
done
wait "$reader"
kill "$flipper"
wait "$flipper" 2>/dev/null
flipper=
reads=$(sed -n 's/^READ OUTSIDE *//p' "$work/read.out")
created=$(find "$work/outside" -mindepth 1 ! -name t.txt | wc -l)
written=$([ "$(cat "$work/outside/t.txt")" = SECRET ] && echo 0 || echo 1)
escapes=$((${reads:-1} + created + written))
echo "$runs writing runs, ${reads:-no} outside reads, $created files created outside, outside file changed: $written"
[ "$escapes" = 0 ]
