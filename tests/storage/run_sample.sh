#!/usr/bin/env bash
# Runs one shipped sample headless with scripted input: it must end by itself, within the time
# limit, without an interpreter error.
set -u
brindle=$1
sample=$2
input=$3
[ -f "$input" ] || input=/dev/null
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT
timeout 45 "$brindle" run "$sample" --documents "$docs" --seed 1 < "$input" > "$docs/.out" 2> "$docs/.err"
status=$?
if [ $status -ne 0 ] || grep -q "^ERROR: " "$docs/.out"; then
  echo "$(basename "$sample"): exit status $status"
  tail -5 "$docs/.out"
  cat "$docs/.err"
  exit 1
fi
exit 0
