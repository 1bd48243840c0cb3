#!/usr/bin/env bash
# Times the drawing workloads as whole runs of `brindle run` and reports primitives per second
# (the count is the number in each workload's first line). Each drawing workload is also drawn
# by cairo_direct.cpp, the same primitives straight into cairo on a layer of the same size, and
# the ratio brindle / cairo is printed (brindle's time includes its start-up).
# Usage: bench/graphics/run.sh [BUILD_DIR]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
brindle=$build/app/brindle
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT
direct=$docs/cairo_direct
g++ -O2 -std=c++20 -o "$direct" "$root/bench/graphics/cairo_direct.cpp" $(pkg-config --cflags --libs pangocairo cairo)
for w in line rect circle drawtext drawsprite print_scroll; do
  file=$root/bench/graphics/$w.bas
  count=$(head -1 "$file" | grep -o '[0-9]\+' | head -1)
  start=$(date +%s.%N)
  "$brindle" run "$file" --documents "$docs" --seed 1 > /dev/null
  end=$(date +%s.%N)
  cairo=0
  [ "$w" = print_scroll ] || cairo=$("$direct" "$w")
  awk -v w="$w" -v n="$count" -v s="$start" -v e="$end" -v c="$cairo" \
    'BEGIN { t = e - s; printf "%-13s %6d in %6.3f s  %9.0f per second", w, n, t, n / t
             if (c > 0) printf "   cairo %6.3f s  ratio %5.2f", c, t / c
             printf "\n" }'
done
