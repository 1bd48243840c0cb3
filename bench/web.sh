#!/usr/bin/env bash
# The BASIC workloads as whole runs, the native binary beside the wasm engine under node
# (make web-engine), taking turns run by run: fastest and median processor time (user + system)
# of each, then the wasm/native ratio of the engine's own time (each one's `startup` run
# subtracted: node's start and the wasm compile are most of the wasm one). Processor time moves
# far less than wall time on a shared machine; WALL=1 reports wall time instead.
# OLD=DIR adds an older wasm build (DIR/brindle.js) to the same rounds, with its ratio.
# MARGINAL=1 also runs each workload with its largest number doubled (more of the same work) and
# gives the ratio of the two builds' extra time: the steady state, without the fixed costs (node's
# start, and V8 compiling the hot functions again, optimized, on a thread of its own).
# Which functions V8 compiles again in those runs, and for how long: bench/web_tiers.sh.
# Usage: bench/web.sh [BUILD_DIR] [WEB_BUILD_DIR]   (defaults: build, build-web; RUNS=7)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
native=$root/${1:-build}/app/brindle
wasm=$root/${2:-build-web}/brindle
old=${OLD:+$(cd "$OLD" && pwd)/brindle}
runs=${RUNS:-7}
[ -x "$native" ] && [ -f "$wasm.js" ] || { echo "build both first: make build web-engine" >&2; exit 2; }
[ -z "$old" ] || [ -f "$old.js" ] || { echo "no wasm build in $OLD" >&2; exit 2; }
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT
# the workload with its largest number literal doubled, wherever it stands
doubled() {
  local big
  big=$(grep -o '[0-9]\+' "$1" | sort -n | tail -n 1)
  sed "s/\b$big\b/$((big * 2))/g" "$1" > "$2"
}
# microseconds of one run: processor time of the process and its threads, or wall time
us() {
  python3 -c 'import resource, subprocess, sys, time
def cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime
c, t = cpu(), time.monotonic()
subprocess.run(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(int((time.monotonic() - t if sys.argv[1] == "1" else cpu() - c) * 1e6))' "${WALL:-0}" "$@"
}
# fastest and median of the microsecond figures given
stats() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[1], a[int((NR+1)/2)]}'; }
ratio() {  # fast med startFast startMed nativeFast nativeMed nativeStartFast nativeStartMed
  awk -v a=$(($1 - $3)) -v b=$(($5 - $7)) -v c=$(($2 - $4)) -v d=$(($6 - $8)) \
    'BEGIN {printf "%.1fx/%.1fx", a / (b > 0 ? b : 1), c / (d > 0 ? d : 1)}'
}
what=$([ "${WALL:-0}" = 1 ] && echo wall || echo cpu)
printf '%-8s %16s %16s %13s' workload "native $what ms" "wasm ms" "ratio"
[ -z "$old" ] || printf ' %16s %13s' "old wasm ms" "old ratio"
[ "${MARGINAL:-0}" = 1 ] && printf ' %13s' "marginal"
echo
for w in startup numeric bm7 sieve strings fib print; do
  file=$root/bench/workloads/$w.bas
  n=() m=() o=()
  for ((i = 0; i < runs; i++)); do
    n+=("$(us "$native" run "$file" --documents "$docs" --seed 1)")
    m+=("$(us "$wasm" run "$file" --documents "$docs" --seed 1)")
    [ -z "$old" ] || o+=("$(us "$old" run "$file" --documents "$docs" --seed 1)")
  done
  read -r nf nm <<< "$(stats "${n[@]}")"
  read -r wf wm <<< "$(stats "${m[@]}")"
  of=0 om=0
  [ -z "$old" ] || read -r of om <<< "$(stats "${o[@]}")"
  if [ $w = startup ]; then
    ns=($nf $nm) ws=($wf $wm) os=($of $om)
    r=- ro=-
  else
    r=$(ratio $wf $wm ${ws[0]} ${ws[1]} $nf $nm ${ns[0]} ${ns[1]})
    ro=$(ratio $of $om ${os[0]} ${os[1]} $nf $nm ${ns[0]} ${ns[1]})
  fi
  printf '%-8s %16s %16s %13s' $w "$((nf / 1000))/$((nm / 1000))" "$((wf / 1000))/$((wm / 1000))" "$r"
  [ -z "$old" ] || printf ' %16s %13s' "$((of / 1000))/$((om / 1000))" "$ro"
  if [ "${MARGINAL:-0}" = 1 ] && [ $w != startup ]; then
    doubled "$file" "$docs/twice.bas"
    n2=() m2=()
    for ((i = 0; i < runs; i++)); do
      n2+=("$(us "$native" run "$docs/twice.bas" --documents "$docs" --seed 1)")
      m2+=("$(us "$wasm" run "$docs/twice.bas" --documents "$docs" --seed 1)")
    done
    read -r n2f n2m <<< "$(stats "${n2[@]}")"
    read -r m2f m2m <<< "$(stats "${m2[@]}")"
    printf ' %13s' "$(ratio $m2f $m2m $wf $wm $n2f $n2m $nf $nm)"
  fi
  echo
done
echo "(fastest/median of $runs; ratio: wasm over native, each less its startup run)"
[ "${MARGINAL:-0}" = 1 ] && echo "(marginal: wasm over native of the extra time of the doubled workload)"
exit 0
