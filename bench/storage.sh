#!/usr/bin/env bash
# Times the program index on large catalogues as whole runs of brindle: DIR of 20,000 listed
# programs (paged through by blank console lines), and a program that creates 1,500 data files.
# Usage: bench/storage.sh [BRINDLE]   (default: build/app/brindle)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
brindle=${1:-$root/build/app/brindle}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

entries=20000
mkdir -p "$work/dir"
{
  printf '[ SAVES ]\n\nnumSaves = %d\nversion = 1\n\n\n' "$entries"
  for ((i = 1; i <= entries; i++)); do
    printf '[ SECTION %d ]\n\ndrive = 65\nfileName = prog%d.bas\ntitle = \n\n\n' "$i" "$i"
  done
} > "$work/dir/code_saves_3.ini"
{
  echo DIR
  yes '' | head -n 2000
} > "$work/dir.session"
start=$(date +%s.%N)
"$brindle" console --documents "$work/dir" < "$work/dir.session" > "$work/dir.out"
end=$(date +%s.%N)
echo "DIR of $entries entries: $(echo "$end - $start" | bc) s, $(grep -c '^prog' "$work/dir.out") names listed"

mkdir -p "$work/files"
cat > "$work/files.bas" <<'BAS'
FOR I = 1 TO 1500
OPEN "data" + STR$(I) + ".txt" FOR OUTPUT AS #1
PRINT #1, I
CLOSE #1
NEXT
BAS
start=$(date +%s.%N)
"$brindle" run "$work/files.bas" --documents "$work/files" > /dev/null
end=$(date +%s.%N)
echo "1,500 data files created: $(echo "$end - $start" | bc) s"
# The same files written again: every entry is listed already.
start=$(date +%s.%N)
"$brindle" run "$work/files.bas" --documents "$work/files" > /dev/null
end=$(date +%s.%N)
echo "1,500 data files written again: $(echo "$end - $start" | bc) s"
