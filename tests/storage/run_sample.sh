#!/usr/bin/env bash
# Runs one shipped sample headless with scripted input: it must end by itself, within the time
# limit, without an interpreter error. It runs twice, as usual and with --walk (the executors
# alone): both must print the same and leave the same screen. A sample that reads the clock
# (RANDOMIZE, TIME$, DATE$) runs both ways on a clock that starts at the same moment (faketime),
# so a loaded machine's slower run cannot move it into another second; it gets three tries all
# the same, in case one run is held back a whole second before it reads the clock.
set -u
brindle=$1
sample=$2
input=$3
[ -f "$input" ] || input=/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tries=1
clock=()
if grep -qE 'RANDOMIZE|TIME\$|DATE\$' "$sample"; then
  tries=3
  if command -v faketime > /dev/null; then
    # The clock is a preloaded library: AddressSanitizer's runtime then is not the first one, and
    # LeakSanitizer's check at exit aborts beside it (a futex error), so leaks are looked for in
    # one more run on the real clock (leak_check).
    clock=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"
      faketime -f '@2026-01-01 12:00:00')
  fi
fi
# With the clock faked, the sample once more on the real one: the sanitizers' verdict, output unread.
leak_check() {
  [ ${#clock[@]} -eq 0 ] && return 0
  mkdir "$work/real"
  timeout 45 "$brindle" run "$sample" --documents "$work/real" --seed 1 < "$input" > "$work/real.out" 2> "$work/real.err"
  local status=$?
  [ $status -eq 0 ] && return 0
  echo "$(basename "$sample") (real clock): exit status $status"
  cat "$work/real.err"
  return 1
}
for ((try = 1; try <= tries; ++try)); do
  for way in plain walk; do
    walk=()
    [ $way = walk ] && walk=(--walk)
    rm -rf "${work:?}/$way"
    mkdir "$work/$way"
    timeout 45 "${clock[@]}" "$brindle" run "$sample" --documents "$work/$way" --seed 1 --screenshot "$work/$way.png" \
      "${walk[@]}" < "$input" > "$work/$way.out" 2> "$work/$way.err"
    status=$?
    if [ $status -ne 0 ] || grep -q "^ERROR: " "$work/$way.out"; then
      echo "$(basename "$sample") ($way): exit status $status"
      tail -5 "$work/$way.out"
      cat "$work/$way.err"
      exit 1
    fi
  done
  if cmp -s "$work/plain.out" "$work/walk.out" && cmp -s "$work/plain.png" "$work/walk.png"; then
    leak_check
    exit
  fi
done
if ! cmp -s "$work/plain.out" "$work/walk.out"; then
  echo "$(basename "$sample"): --walk printed otherwise"
  diff "$work/plain.out" "$work/walk.out" | head -20
else
  echo "$(basename "$sample"): --walk left another screen"
fi
exit 1
