#!/usr/bin/env bash
# The hosts reach the engine through its host headers only: no file of the application includes
# the interpreter record or another engine internal (the engine, the parser, the executors).
set -u
app=$(cd "$(dirname "$0")/../../app" && pwd)
allowed='engine_host|storage_host|view|shell|devices|sound_engine|errors|null_view'
leaks=$(grep -rnE '#include "interp/' "$app" --include='*.cpp' --include='*.h' |
  grep -vE "#include \"interp/($allowed)\.h\"")
[ -z "$leaks" ] && exit 0
echo "application files that include engine internals:"
echo "$leaks"
exit 1
