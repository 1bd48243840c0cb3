#!/usr/bin/env bash
# Instruction counts of the seven workloads (bench/workloads/*.bas) beside the same programs run
# by LuaJIT's interpreter (`luajit -joff`) and Lua 5.4 (bench/lua/*.lua), under callgrind, which
# does not move with the machine's load. Prints a Markdown table: the whole process's instructions
# for each, the ratios, and brindle's run loop alone (`Drive`, inclusive). With PROFILES=DIR it
# also writes each run's top functions (callgrind_annotate, exclusive) to DIR/WORKLOAD.INTERP.txt.
# Installs valgrind, lua5.4 and luajit when missing (not part of `make test`).
#
# Usage: bench/callgrind.sh [BUILD_DIR]   (default: build; env WORKLOADS to pick some, TOP: how
# many functions a profile lists, default 5)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
brindle=$build/app/brindle
workloads=${WORKLOADS:-startup numeric bm7 sieve strings fib print}
top=${TOP:-5}
profiles=${PROFILES:-}
[ -x "$brindle" ] || { echo "no brindle at $brindle: build first (make)" >&2; exit 2; }

missing=()
command -v valgrind >/dev/null || missing+=(valgrind)
command -v lua5.4 >/dev/null || missing+=(lua5.4)
command -v luajit >/dev/null || missing+=(luajit)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing ${missing[*]}" >&2
  apt-get install -y "${missing[@]}" >/dev/null
fi
[ -z "$profiles" ] || mkdir -p "$profiles"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs a command line under callgrind into $work/NAME.out; prints its total instructions.
count() {
  local name=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "$@" >/dev/null 2>"$work/$name.log"
  awk '/^totals:/ { print $2 }' "$work/$name.out"
}
# The top functions of a run, by their own instructions.
profile() {
  [ -n "$profiles" ] || return 0
  callgrind_annotate "$work/$1.out" 2>/dev/null | awk -v n="$top" '
    /^-+$/ { rule++; next } rule == 6 && NF && shown < n { print; shown++ }' >"$profiles/$2.txt"
}
mega() { awk -v n="$1" 'BEGIN { if (n < 1e6) printf "%.1f K", n / 1e3; else printf "%.1f M", n / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "| workload | brindle | luajit -joff | lua5.4 | brindle / luajit | brindle / lua5.4 | brindle run loop |"
echo "|---|---|---|---|---|---|---|"
for w in $workloads; do
  bi=$(count brindle "$brindle" run "$root/bench/workloads/$w.bas" --documents "$work" --seed 1)
  ji=$(count luajit luajit -joff "$root/bench/lua/$w.lua")
  li=$(count lua lua5.4 "$root/bench/lua/$w.lua")
  loop=$(callgrind_annotate --inclusive=yes "$work/brindle.out" 2>/dev/null |
    awk '/::Drive\(/ { gsub(",", "", $1); print $1; exit }')
  profile brindle "$w.brindle"
  profile luajit "$w.luajit"
  profile lua "$w.lua"
  echo "| $w | $(mega "$bi") | $(mega "$ji") | $(mega "$li") | $(ratio "$bi" "$ji") | $(ratio "$bi" "$li") | $(mega "${loop:-0}") |"
done
