#!/usr/bin/env bash
# The window process ended from outside (SIGTERM at a desktop log-out, SIGHUP when the terminal it
# was started from closes) saves the editor's program to slot 100 and the settings, then exits 0.
# Offscreen: no display needed.
set -u
window=$1
dir=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$dir"' EXIT
fail=0

# The bit of signal $2 in the mask of caught signals of process $1, once it runs the window: before
# its exec the forked shell may show the shell's own handlers.
catches() {
  local mask
  [ "$(readlink "/proc/$1/exe" 2> /dev/null)" = "$(readlink -f "$window")" ] || return 1
  mask=$(sed -n 's/^SigCgt:\t//p' "/proc/$1/status" 2> /dev/null) || return 1
  [ -n "$mask" ] && (((0x$mask >> ($2 - 1)) & 1))
}

for sig in TERM HUP; do
  docs=$dir/$sig
  mkdir -p "$docs"
  QT_QPA_PLATFORM=offscreen BRINDLE_NO_SOUND=1 BRINDLE_NO_DIALOGS=1 "$window" --documents "$docs" \
    > "$dir/$sig.out" 2>&1 &
  pid=$!
  number=$(kill -l "$sig")
  for _ in $(seq 200); do
    catches $pid "$number" && break
    sleep 0.05
  done
  kill -"$sig" $pid
  # The first start shows sample 2 in the editor: the program no slot held yet.
  timeout 20 tail --pid=$pid -f /dev/null
  wait $pid
  status=$?
  [ "$status" = 0 ] || { echo "SIG$sig: exit status $status"; fail=1; }
  grep -q CIRCLE "$docs/*^&A__code_slot_100.bas" 2> /dev/null || { echo "SIG$sig: slot 100 not saved"; fail=1; }
  grep -q '^\[ SETTINGS \]$' "$docs/settings2.ini" 2> /dev/null || { echo "SIG$sig: no settings"; fail=1; }
done
exit $fail
