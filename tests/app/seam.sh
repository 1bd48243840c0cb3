#!/usr/bin/env bash
# The hosts reach the engine through its host headers only. A host is every file of the
# application (app/) and every test outside the engine's own (tests/interp, tests/fuzz) that
# includes interp/engine_host.h: none of them may include another file of interp/ (the record, the
# parser, the executors). The host headers themselves include only one another, so that nothing
# comes in through them.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root" || exit 1
# engine_host: the engine; storage_host, view, shell, devices, sound_engine: the seams a host
# implements; errors: the messages a shell shows; null_view: a view that shows nothing.
allowed='engine_host|storage_host|view|shell|devices|sound_engine|errors|null_view'
leak() { grep -nE '#include "interp/' "$@" | grep -vE "#include \"interp/($allowed)\.h\""; }

hosts=$(find app -name '*.cpp' -o -name '*.h')
for f in $(find tests -path tests/interp -prune -o -path tests/fuzz -prune -o \( -name '*.cpp' -o -name '*.h' \) -print); do
  grep -q '#include "interp/engine_host.h"' "$f" && hosts+=$'\n'"$f"
done
headers=$(echo "$allowed" | tr '|' '\n' | sed 's|.*|interp/&.h|')

fail=0
# A listed header that went away would let the list hide nothing: each must exist.
for h in $headers; do
  [ -f "$h" ] || { echo "the host header $h does not exist"; fail=1; }
done
leaks=$(leak $hosts)
if [ -n "$leaks" ]; then
  echo "hosts that include engine internals:"
  echo "$leaks"
  fail=1
fi
leaks=$(leak $headers)
if [ -n "$leaks" ]; then
  echo "host headers that bring in engine internals:"
  echo "$leaks"
  fail=1
fi
# The search itself must find the hosts (the window, the command line, the host tests).
count=$(echo "$hosts" | grep -c .)
if [ "$count" -lt 20 ]; then
  echo "only $count hosts found"
  fail=1
fi
exit $fail
