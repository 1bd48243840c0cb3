#!/usr/bin/env bash
# SIGINT is the user's break: a running loop and a waiting INPUT both stop with "BREAK" on stdout
# and exit status 2.
set -u
brindle=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0

# Starts a program, waits until it has written the data file "ready" (its stdout is buffered
# until it stops), interrupts it, checks what it printed.
check() {
  local name=$1 program=$2 expected=$3
  printf '%s\n' "$program" > "$dir/$name.bas"
  # A FIFO held open keeps stdin waiting rather than ending (end of input is a break of its own).
  mkfifo "$dir/$name.in"
  exec 7<>"$dir/$name.in"
  "$brindle" run "$dir/$name.bas" --documents "$dir" --seed 1 --no-sound <&7 > "$dir/$name.out" 2>&1 &
  local pid=$!
  for _ in $(seq 200); do
    ls "$dir" | grep -q 'ready$' && break  # stored under the data-file prefix
    sleep 0.05
  done
  kill -INT "$pid"
  wait "$pid"
  local status=$?
  exec 7>&-
  rm -f "$dir"/*ready
  # The trailing x keeps the final line feeds that $(...) would drop.
  local out want
  out=$(cat "$dir/$name.out"; echo x)
  want=$(printf "$expected"; echo x)
  if [ "$status" != 2 ] || [ "$out" != "$want" ]; then
    echo "$name: status $status, output:"
    cat "$dir/$name.out"
    fail=1
  fi
}

# "ready" is printed before the file appears, so the break cannot come between the two.
ready=$'PRINT "ready"\nOPEN "ready" FOR OUTPUT AS #1\nCLOSE #1'
check loop "$ready"$'\nL:\nX = X + 1\nGOTO L' 'ready\n\nBREAK\n'
check input "$ready"$'\nINPUT A\nPRINT A' 'ready\n\nBREAK\n'
exit $fail
