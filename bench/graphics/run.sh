#!/usr/bin/env bash
# Times the drawing workloads as whole runs of `brindle run` and reports primitives per second
# (the count is the number in each workload's first line). Usage: bench/graphics/run.sh [BUILD_DIR]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
brindle=$build/app/brindle
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT
for w in line rect circle drawtext drawsprite print_scroll; do
  file=$root/bench/graphics/$w.bas
  count=$(head -1 "$file" | grep -o '[0-9]\+' | head -1)
  start=$(date +%s.%N)
  "$brindle" run "$file" --documents "$docs" --seed 1 > /dev/null
  end=$(date +%s.%N)
  awk -v w="$w" -v n="$count" -v s="$start" -v e="$end" \
    'BEGIN { t = e - s; printf "%-13s %6d in %6.3f s  %9.0f per second\n", w, n, t, n / t }'
done
