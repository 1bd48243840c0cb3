#!/usr/bin/env bash
# RND's seed: --seed N repeats one sequence, a run without it is seeded from the clock's seconds,
# and RANDOMIZE reseeds from the clock whatever the command line said.
set -u
brindle=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'FOR I = 1 TO 4\nPRINT RND\nNEXT I\n' > "$dir/rnd.bas"
printf 'RANDOMIZE\nFOR I = 1 TO 4\nPRINT RND\nNEXT I\n' > "$dir/randomize.bas"
run() { "$brindle" run "$dir/$1.bas" --documents "$dir" "${@:2}" 2>&1; }
fail=0
one=$(run rnd --seed 1)
[ "$(run rnd --seed 1)" = "$one" ] || { echo "--seed 1 gave two sequences"; fail=1; }
[ "$(run rnd --seed 2)" != "$one" ] || { echo "--seed 2 gave the sequence of --seed 1"; fail=1; }
[ "$(run randomize --seed 1)" != "$one" ] || { echo "RANDOMIZE kept the sequence of --seed 1"; fail=1; }
first=$(run rnd)
sleep 1.1  # the clock seeds in whole seconds
[ "$(run rnd)" != "$first" ] || { echo "two runs without --seed gave one sequence"; fail=1; }
[ "$first" != "$one" ] || { echo "a run without --seed gave the sequence of --seed 1"; fail=1; }
exit $fail
