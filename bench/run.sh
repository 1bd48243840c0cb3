#!/usr/bin/env bash
# Times the BASIC workloads in bench/workloads/ as whole runs of `brindle run`, then the micro
# benchmarks. Needs hyperfine (not part of the build's dependencies):
#   sudo apt-get install -y hyperfine
# With PEERS=1 it also runs the side-by-side comparison with other BASIC interpreters kept in
# the shared bench folder beside the repository, ../shared/bench, or PEERS_DIR (see run-peers.sh
# there for the packages it needs).
#
# Side by side with Lua 5.4: bench/lua.sh; drawing against cairo itself: bench/graphics/run.sh;
# where the time goes: bench/PROFILE.md.
#
# Usage: bench/run.sh [BUILD_DIR]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
brindle=$build/app/brindle
runs=${RUNS:-5}

if ! command -v hyperfine >/dev/null; then
  echo "hyperfine is missing: sudo apt-get install -y hyperfine" >&2
  exit 2
fi
[ -x "$brindle" ] || { echo "no brindle at $brindle: build first (make)" >&2; exit 2; }

docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT
for w in startup numeric bm7 sieve strings fib print; do
  file=$root/bench/workloads/$w.bas
  echo "== $w: $("$brindle" run "$file" --documents "$docs" --seed 1 | head -1)"
  hyperfine -N -w 1 -r "$runs" --style basic -n "$w" \
    "$brindle run $file --documents $docs --seed 1" 2>&1 | grep -E "Time|Range"
done

if [ -x "$build/bench/brindle_bench" ]; then
  "$build/bench/brindle_bench" --benchmark_min_time=0.2
fi

peers=${PEERS_DIR:-$root/../shared/bench}/run-peers.sh
if [ "${PEERS:-0}" = 1 ] && [ -x "$peers" ]; then
  BRINDLE=$brindle "$peers" -n "$runs" -i "${PEER_LIST:-brandy yabasic sdlbasic brindle}"
fi
