#!/usr/bin/env bash
# Times the drawing workloads as whole runs of `brindle run` and reports primitives per second
# (the count is the number in each workload's first line). Each drawing workload is also drawn
# by cairo_direct.cpp, the same primitives straight into cairo on a layer of the same size, and
# the ratio brindle / cairo is printed. Both are timed the same way, as whole processes from
# exec to exit: each loads cairo and pango and makes its layer, and brindle's time includes
# its own start-up (the interpreter, the parse) on top. The cpu ratio compares the processor
# time of the two (user + system, every thread), steadier than the wall clock on a busy machine.
#
# Each figure is the median of RUNS rounds (default 5); a round runs every program once, one
# after the other, so a machine that gets busier slows all of them alike. With OLD=BUILD_DIR the
# brindle of that build runs in every round too and its median and new / old are printed.
#
# Usage: bench/graphics/run.sh [BUILD_DIR]   (env RUNS, OLD, WORKLOADS to pick some)
# cairo_direct WORKLOAD OUT.png writes its layer, to compare with brindle's --screenshot.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
brindle=$build/app/brindle
runs=${RUNS:-5}
old=${OLD:-}
[ -z "$old" ] || case $old in /*) ;; *) old=$root/$old ;; esac
workloads=${WORKLOADS:-line rect circle drawtext drawsprite print_scroll}
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT
direct=$docs/cairo_direct
g++ -O2 -std=c++20 -o "$direct" "$root/bench/graphics/cairo_direct.cpp" $(pkg-config --cflags --libs pangocairo cairo)

# "wall cpu" seconds of one run of a command line (output discarded); cpu is user + system time
# of all its threads, which a busy machine disturbs less than the wall clock
timed() {
  local TIMEFORMAT='%3R %3U %3S'
  { time "$@" > /dev/null 2>&1; } 2>&1 | awk '{ print $1, $2 + $3 }'
}
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for w in $workloads; do
  file=$root/bench/graphics/$w.bas
  count=$(head -1 "$file" | grep -o '[0-9]\+' | head -1)
  tb="" tc="" to="" ub="" uc=""
  for ((i = 0; i < runs; i++)); do
    # every other round the old brindle goes first: neither gains from its place in the round
    if [ -n "$old" ] && ((i % 2)); then
      read -r t u < <(timed "$old/app/brindle" run "$file" --documents "$docs" --seed 1)
      to="$to $t"
    fi
    read -r t u < <(timed "$brindle" run "$file" --documents "$docs" --seed 1)
    tb="$tb $t" ub="$ub $u"
    if [ "$w" != print_scroll ]; then
      read -r t u < <(timed "$direct" "$w")
      tc="$tc $t" uc="$uc $u"
    fi
    if [ -n "$old" ] && ! ((i % 2)); then
      read -r t u < <(timed "$old/app/brindle" run "$file" --documents "$docs" --seed 1)
      to="$to $t"
    fi
  done
  t=$(echo "$tb" | median) u=$(echo "$ub" | median)
  c=0 o=0 v=0
  [ -z "$tc" ] || c=$(echo "$tc" | median) v=$(echo "$uc" | median)
  [ -z "$to" ] || o=$(echo "$to" | median)
  awk -v w="$w" -v n="$count" -v t="$t" -v c="$c" -v o="$o" -v u="$u" -v v="$v" \
    'BEGIN { printf "%-13s %6d in %6.3f s  %9.0f per second", w, n, t, n / t
             if (c > 0) printf "   cairo %6.3f s  ratio %5.2f  cpu ratio %5.2f", c, t / c, (v > 0 ? u / v : 0)
             if (o > 0) printf "   old %6.3f s  new/old %5.2f", o, t / o
             printf "\n" }'
done
