#!/usr/bin/env bash
# Measures the desktop window under Xvfb (not a test: figures to read, not to assert):
#   - CPU of an idle window over 10 s (sampled from /proc),
#   - frames painted per second while a full-screen animation runs,
#   - time from starting `brindle` to the first painted output,
#   - Break latency in a tight loop (queued as a click on Break is),
#   - the time of three loop workloads run in the window, beside the command line's.
# Needs xvfb-run (scripts/deps/window.txt). Usage: bench/window.sh [BUILD_DIR]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
brindle=$build/app/brindle
window=$build/app/brindle-window
[ -x "$window" ] || { echo "no brindle-window at $window: build first (make)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (scripts/install-deps.sh)" >&2; exit 2; }
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT
export BRINDLE_NO_SOUND=1 BRINDLE_NO_DIALOGS=1
xvfb() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }

echo "== idle window: CPU over 10 s"
xvfb bash -c '
  "$1" --documents "$2" 2>/dev/null & pid=$!
  sleep 3
  ticks() { awk "{print \$14 + \$15}" /proc/$pid/stat; }
  a=$(ticks); sleep 10; b=$(ticks)
  hz=$(getconf CLK_TCK)
  awk -v t=$((b - a)) -v hz=$hz "BEGIN { printf \"idle CPU: %.2f%% (%d ticks in 10 s)\n\", 100 * t / hz / 10, t }"
  kill $pid; wait $pid 2>/dev/null || true' _ "$window" "$docs"

echo "== first painted window, from starting brindle (the X server is up already)"
for i in 1 2 3 4 5; do
  xvfb bash -c 'BRINDLE_BENCH=startup BRINDLE_T0=$(date +%s%N) "$1" --documents "$2" 2>&1 | grep "^bench:"' _ "$brindle" "$docs" || true
done

echo "== full-screen animation: frames painted per second"
BRINDLE_BENCH=fps timeout 40 xvfb-run -a -s "-screen 0 1280x1024x24" "$window" --documents "$docs" --run "$root/bench/window/animation.bas" 2>&1 \
  | grep "^bench:" | head -12 || true

echo "== the same animation without its SLEEP: how fast frames can be painted"
sed 's/^SLEEP.*//; s/F < 600/F < 30000/' "$root/bench/window/animation.bas" > "$docs/flat_out.bas"
BRINDLE_BENCH=fps timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" "$window" --documents "$docs" --run "$docs/flat_out.bas" 2>&1 \
  | grep "^bench:" | head -8 || true

echo "== break latency in a tight loop (20 breaks)"
BRINDLE_BENCH=break timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" "$window" --documents "$docs" --run "$root/bench/window/tight_loop.bas" 2>&1 \
  | grep "^bench:" || true

echo "== loop workloads in the window (from Run to the end) and on the command line"
for w in numeric sieve fib; do
  for i in 1 2 3; do
    t=$(BRINDLE_BENCH=run timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" "$window" --documents "$docs" \
      --run "$root/bench/workloads/$w.bas" 2>&1 | grep "^bench:" || true)
    s=$(date +%s%N); "$brindle" run "$root/bench/workloads/$w.bas" --documents "$docs" >/dev/null; e=$(date +%s%N)
    echo "$w: window ${t#bench: run }, command line $(((e - s) / 100000 / 10)).$(((e - s) / 100000 % 10)) ms"
  done
done
