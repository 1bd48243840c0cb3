#!/usr/bin/env bash
# A real window under Xvfb: `brindle` with a display starts the window, which runs sample 2 (the
# program of a first start), grabs itself, checks the picture's pixels and quits.
set -euo pipefail
brindle=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
BRINDLE_SMOKE="$work/window.png" BRINDLE_NO_DIALOGS=1 BRINDLE_NO_SOUND=1 \
  timeout 50 xvfb-run -a -s "-screen 0 1024x768x24" "$brindle" --documents "$work/docs" 2> "$work/err" || {
  echo "the window failed (status $?):"; cat "$work/err"; exit 1; }
test -s "$work/window.png" || { echo "no picture was saved"; exit 1; }
# Quitting saved the program and the settings.
test -f "$work/docs/settings2.ini" || { echo "settings2.ini was not written"; exit 1; }
grep -q "CIRCLE" "$work/docs/*^&A__code_slot_100.bas" || { echo "slot 100 does not hold sample 2"; exit 1; }
# Without a display brindle is the console, as before the window existed.
out=$(echo 'PRINT 6 * 7' | env -u DISPLAY -u WAYLAND_DISPLAY "$brindle" --documents "$work/docs2")
[[ "$out" == *$'\n42\nOK'* ]] || { echo "no console without a display: $out"; exit 1; }
echo "window painted and quit cleanly; the console without a display"
