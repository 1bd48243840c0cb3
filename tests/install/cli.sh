#!/usr/bin/env bash
# The command line's own answers: --help and --version on stdout with status 0; a bad command
# line (unknown command or option, bad value, a file that cannot be read) gives exactly one line
# on stderr, nothing on stdout, and status 2.
#   cli.sh BRINDLE VERSION
set -u
brindle=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir docs folder
printf 'PRINT 1\n' > one.bas
fail=0
check() {  # check NAME EXPECTED_STATUS EXPECTED_STDOUT EXPECTED_STDERR -- ARGS...
  local name=$1 want_status=$2 want_out=$3 want_err=$4
  shift 5
  HOME=$work XDG_DATA_HOME=$work/docs "$brindle" "$@" > out 2> err < /dev/null
  local status=$?
  if [ "$status" != "$want_status" ] || [ "$(cat out)" != "$want_out" ] || [ "$(cat err)" != "$want_err" ] ||
     [ "$(wc -l < err)" -gt 1 ]; then
    echo "FAIL $name: brindle $* -> status $status"
    echo "  stdout: $(head -c 300 out)"
    echo "  stderr: $(cat err)"
    echo "  wanted status $want_status, stdout '$want_out', stderr '$want_err'"
    fail=1
  fi
}
see='(see brindle --help)'
check version 0 "brindle $version" "" -- --version
check version-after-command 0 "brindle $version" "" -- run one.bas --version
check unknown-option 2 "" "brindle: unknown option --frob $see" -- --frob
check unknown-option-after-run 2 "" "brindle: unknown option -x $see" -- run one.bas -x
check unknown-command 2 "" "brindle: unknown command hello.bas $see" -- hello.bas
check run-without-file 2 "" "brindle: run: missing FILE $see" -- run
check missing-value 2 "" "brindle: --seed: missing value $see" -- console --seed
check bad-value 2 "" "brindle: --size: bad value 3 $see" -- run one.bas --size 3
check missing-file 2 "" "brindle: cannot read nothing.bas: No such file or directory" -- run nothing.bas
check directory 2 "" "brindle: cannot read folder: Is a directory" -- run folder
check missing-paste 2 "" "brindle: cannot read gone.txt: No such file or directory" -- console --paste gone.txt
check good-run 0 "$(printf '1\nOK')" "" -- run one.bas --no-sound

# --help: the usage on stdout, wherever it stands, and it names every command and option.
for args in "--help" "-h" "run --help" "console --size 1x1 --help" "import x.tar --help"; do
  # shellcheck disable=SC2086
  "$brindle" $args > out 2> err
  status=$?
  if [ $status != 0 ] || [ -s err ] || ! head -1 out | grep -q '^usage: brindle'; then
    echo "FAIL help: brindle $args -> status $status, first line '$(head -1 out)', stderr '$(cat err)'"
    fail=1
  fi
done
for word in run console export import --documents --size --scale --seed --screenshot --log --paste --no-sound --version; do
  grep -q -- "$word" out || { echo "FAIL help: --help does not mention $word"; fail=1; }
done
exit $fail
