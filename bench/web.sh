#!/usr/bin/env bash
# The BASIC workloads as whole runs, the native binary beside the wasm engine under node
# (make web-engine), each with its start-up (node's own is most of `startup`). Needs hyperfine.
# Usage: bench/web.sh [BUILD_DIR] [WEB_BUILD_DIR]   (defaults: build, build-web)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
native=$root/${1:-build}/app/brindle
wasm=$root/${2:-build-web}/brindle
runs=${RUNS:-5}
command -v hyperfine >/dev/null || { echo "hyperfine is missing: sudo apt-get install -y hyperfine" >&2; exit 2; }
[ -x "$native" ] && [ -f "$wasm.js" ] || { echo "build both first: make build web-engine" >&2; exit 2; }
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT
for w in startup numeric bm7 sieve strings fib print; do
  file=$root/bench/workloads/$w.bas
  echo "== $w"
  hyperfine -N -w 1 -r "$runs" --style basic -n native "$native run $file --documents $docs --seed 1" \
    -n wasm "$wasm run $file --documents $docs --seed 1" 2>&1 | grep -E "^ *(Time|native|wasm)|faster"
done
