#!/usr/bin/env bash
# Runs the seven workloads side by side with Lua 5.4 and LuaJIT's interpreter (`luajit -joff`):
# bench/workloads/*.bas against the same programs written idiomatically for Lua in bench/lua/*.lua.
# Prints a Markdown table: median wall-clock time of RUNS runs for each, the ratios of the medians
# and of the fastest runs, and the peak resident memory of one run (GNU time, %M). The three take
# turns, one run each, so that a change in the machine's load falls on all. Installs lua5.4,
# luajit, hyperfine and GNU time when missing (not part of `make test`). Instruction counts of the
# same workloads: bench/callgrind.sh.
#
# Usage: bench/lua.sh [BUILD_DIR]   (default: build; env RUNS, default 5; WORKLOADS to pick some)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
brindle=$build/app/brindle
runs=${RUNS:-5}
workloads=${WORKLOADS:-startup numeric bm7 sieve strings fib print}
[ -x "$brindle" ] || { echo "no brindle at $brindle: build first (make)" >&2; exit 2; }

missing=()
command -v lua5.4 >/dev/null || missing+=(lua5.4)
command -v luajit >/dev/null || missing+=(luajit)
command -v hyperfine >/dev/null || missing+=(hyperfine)
command -v jq >/dev/null || missing+=(jq)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing ${missing[*]}" >&2
  apt-get install -y "${missing[@]}" >/dev/null
fi

docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT

# RUNS runs of each of three command lines (output discarded), taking turns; prints the median
# and the fastest of each, in seconds: "median1 min1 median2 min2 median3 min3"
race() {
  local times=() warm=(-w 1)
  for ((r = 0; r < runs; r++)); do
    hyperfine -N "${warm[@]}" -r 1 --style none --export-json "$docs/h.json" "$1" "$2" "$3" >/dev/null 2>&1
    times+=("$(jq -r '"\(.results[0].times[0]) \(.results[1].times[0]) \(.results[2].times[0])"' "$docs/h.json")")
    warm=()
  done
  printf '%s\n' "${times[@]}" | awk '{ a[NR] = $1; b[NR] = $2; c[NR] = $3 }
    function stats(x, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (x[j] < x[i]) { t = x[i]; x[i] = x[j]; x[j] = t }
      return (n % 2 ? x[(n + 1) / 2] : (x[n / 2] + x[n / 2 + 1]) / 2) " " x[1]
    }
    END { print stats(a, NR), stats(b, NR), stats(c, NR) }'
}
# peak resident memory of one run, in kB
peak() { /usr/bin/time -f %M $1 2>&1 >/dev/null | tail -1; }

fmt() { awk -v s="$1" 'BEGIN { if (s < 0.05) printf "%.1f ms", s * 1000; else printf "%.3f s", s }'; }

mb() { echo "$(($1 / 1024)).$((($1 % 1024) * 10 / 1024)) MB"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "| workload | brindle | lua5.4 | luajit -joff | brindle / lua5.4 | fastest / fastest | brindle / luajit | fastest / fastest | brindle peak | lua5.4 peak | luajit peak |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
for w in $workloads; do
  b="$brindle run $root/bench/workloads/$w.bas --documents $docs --seed 1"
  l="lua5.4 $root/bench/lua/$w.lua"
  j="luajit -joff $root/bench/lua/$w.lua"
  read -r bt bmin lt lmin jt jmin < <(race "$b" "$l" "$j")
  echo "| $w | $(fmt "$bt") | $(fmt "$lt") | $(fmt "$jt") | $(ratio "$bt" "$lt") | $(ratio "$bmin" "$lmin") |" \
    "$(ratio "$bt" "$jt") | $(ratio "$bmin" "$jmin") | $(mb "$(peak "$b")") | $(mb "$(peak "$l")") | $(mb "$(peak "$j")") |"
done
