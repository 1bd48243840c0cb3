#!/usr/bin/env bash
# brindle export / import: a folder saved from the console moves to another, its programs run
# there; bad command lines give status 2, a refused archive status 1 and leaves the folder alone.
set -u
brindle=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() { [ "$1" = "$2" ] || { echo "$3: got [$1], expected [$2]"; fail=1; }; }

printf '10 PRINT "FROM A"\nSAVE "moved"\nB:\nSAVE "other"\n' |
  "$brindle" console --documents "$dir/a" > /dev/null
"$brindle" export "$dir/a.tar" --documents "$dir/a"
check "$?" 0 "export status"
check "$(tar tf "$dir/a.tar" | tr '\n' ' ')" "brindle_archive.ini code_saves_3.ini *^&Amoved.bas *^&Bother.bas " \
  "tar lists"
"$brindle" import "$dir/a.tar" --documents "$dir/b" > "$dir/import.out"
check "$?" 0 "import status"
check "$(tail -1 "$dir/import.out")" "2 added, 0 stored beside this folder's own, 0 already here, 0 passed over" \
  "import summary"
check "$(printf 'LOAD "moved"\nRUN\n' | "$brindle" console --documents "$dir/b" | grep -c '^FROM A$')" 1 \
  "the imported program runs"

for args in "import" "export" "import $dir/a.tar --bogus" "import $dir/a.tar $dir/b.tar" \
  "import $dir/a.tar --documents"; do
  # shellcheck disable=SC2086
  "$brindle" $args > /dev/null 2>&1
  check "$?" 2 "brindle $args"
done
"$brindle" import "$dir/missing.tar" --documents "$dir/b" 2> "$dir/err"
check "$?" 1 "a missing archive"

head -c 1500 "$dir/a.tar" > "$dir/cut.tar"
before=$(cd "$dir/b" && md5sum -- * | sort)
"$brindle" import "$dir/cut.tar" --documents "$dir/b" > /dev/null 2> "$dir/err"
check "$?" 1 "a cut archive"
check "$(cat "$dir/err")" "brindle: import: $dir/cut.tar: the archive is cut short; nothing was imported" "message"
check "$(cd "$dir/b" && md5sum -- * | sort)" "$before" "the folder after a refused import"
exit $fail
