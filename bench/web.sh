#!/usr/bin/env bash
# The BASIC workloads as whole runs, the native binary beside the wasm engine under node
# (make web-engine), taking turns run by run: fastest and median wall time of each, then the
# wasm/native ratio of the engine's own time (each one's `startup` run subtracted: node's start
# and the wasm compile are most of the wasm one).
# Usage: bench/web.sh [BUILD_DIR] [WEB_BUILD_DIR]   (defaults: build, build-web; RUNS=7)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
native=$root/${1:-build}/app/brindle
wasm=$root/${2:-build-web}/brindle
runs=${RUNS:-7}
[ -x "$native" ] && [ -f "$wasm.js" ] || { echo "build both first: make build web-engine" >&2; exit 2; }
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT
ms() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null; t1=$(date +%s%N); echo $(((t1 - t0) / 1000)); }
# fastest and median of the microsecond figures given
stats() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[1], a[int((NR+1)/2)]}'; }
printf '%-8s %20s %20s %14s\n' workload "native ms fast/med" "wasm ms fast/med" "ratio fast/med"
for w in startup numeric bm7 sieve strings fib print; do
  file=$root/bench/workloads/$w.bas
  n=() m=()
  for ((i = 0; i < runs; i++)); do
    n+=("$(ms "$native" run "$file" --documents "$docs" --seed 1)")
    m+=("$(ms "$wasm" run "$file" --documents "$docs" --seed 1)")
  done
  read -r nf nm <<< "$(stats "${n[@]}")"
  read -r wf wm <<< "$(stats "${m[@]}")"
  if [ $w = startup ]; then
    ns=($nf $nm) ws=($wf $wm)
    ratio=-
  else
    ratio=$(awk -v a=$((wf - ws[0])) -v b=$((nf - ns[0])) -v c=$((wm - ws[1])) -v d=$((nm - ns[1])) \
      'BEGIN {printf "%.1fx/%.1fx", a / (b > 0 ? b : 1), c / (d > 0 ? d : 1)}')
  fi
  printf '%-8s %20s %20s %14s\n' $w "$((nf / 1000))/$((nm / 1000))" "$((wf / 1000))/$((wm / 1000))" "$ratio"
done
