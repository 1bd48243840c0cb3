#!/usr/bin/env bash
# A folder link inside the documents folder is flipped between a folder inside and one outside
# while BASIC programs append, read, replace and copy through it, and a picture's link is flipped
# likewise while LOADSPRITE loads it, for a bounded time: nothing outside is ever written, created
# or read. Usage: link_race.sh BRINDLE [SECONDS]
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
# The pictures inside are 3 pixels wide, the one outside 7. LOADSPRITE tries the stored name
# first, and the plain name when that is refused, so the loop never stops at an error.
python3 - "$docs/inner/pic.png" "$docs/pic.png" "$work/outside/pic.png" <<'PY'
import struct, sys, zlib
def png(path, w, h):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + b"\xff\0\0" * w for _ in range(h))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
png(sys.argv[1], 3, 3)
png(sys.argv[2], 3, 3)
png(sys.argv[3], 7, 5)
PY
ln -s inner/pic.png "$docs/*^&Apic.png"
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
cat > "$work/sprite.bas" <<BAS
T = TICKCOUNT
WHILE TICKCOUNT - T < $seconds
LOADSPRITE 1, "pic.png"
IF SpriteWidth(1) = 7 THEN
N = N + 1
END IF
WEND
PRINT "LOADED OUTSIDE"; N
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
      ln -sfn "$target/pic.png" "$docs/*^&Apic.new" && mv -T "$docs/*^&Apic.new" "$docs/*^&Apic.png"
    done
  done
) &
flipper=$!
"$brindle" run "$work/read.bas" --documents "$docs" > "$work/read.out" 2>&1 < /dev/null &
reader=$!
"$brindle" run "$work/sprite.bas" --documents "$docs" > "$work/sprite.out" 2>&1 < /dev/null &
sprites=$!
runs=0
end=$((SECONDS + seconds))
while [ "$SECONDS" -lt "$end" ]; do
  "$brindle" run "$work/write.bas" --documents "$docs" > /dev/null 2>&1 < /dev/null
  runs=$((runs + 1))
done
wait "$reader" "$sprites"
kill "$flipper"
wait "$flipper" 2>/dev/null
flipper=
reads=$(sed -n 's/^READ OUTSIDE *//p' "$work/read.out")
loads=$(sed -n 's/^LOADED OUTSIDE *//p' "$work/sprite.out")
created=$(find "$work/outside" -mindepth 1 ! -name t.txt ! -name pic.png | wc -l)
written=$([ "$(cat "$work/outside/t.txt")" = SECRET ] && echo 0 || echo 1)
escapes=$((${reads:-1} + ${loads:-1} + created + written))
echo "$runs writing runs, ${reads:-no} outside reads, ${loads:-no} outside pictures loaded," \
  "$created files created outside, outside file changed: $written"
[ "$escapes" = 0 ]
