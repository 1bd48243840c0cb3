#!/usr/bin/env bash
# Fonts need threads and room for their configuration: a process without that room reports
# "Out of memory" and exits with status 1, instead of aborting inside the font libraries.
set -u
brindle=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'DRAWTEXT "hello", 10, 10\nPRINT "drawn"\n' > "$dir/text.bas"
(
  ulimit -v 45000
  exec "$brindle" run "$dir/text.bas" --documents "$dir" --no-sound > "$dir/out" 2> "$dir/err"
)
status=$?
if [ "$status" != 1 ] || [ "$(cat "$dir/err")" != "brindle: Out of memory." ]; then
  echo "status $status, stderr:"
  cat "$dir/err"
  exit 1
fi
