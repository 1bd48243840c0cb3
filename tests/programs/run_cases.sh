#!/usr/bin/env bash
# Runs one case of a table of transcripts (FILE.cases) through run_transcript.sh.
#   run_cases.sh BRINDLE FILE.cases NAME
# A table holds short programs that would each take three or four transcript files. Lines before
# the first case are comments. Each case is "=== NAME", the program's lines, then sections
# "--- out", "--- err", "--- exit", "--- args" holding what NAME.out, NAME.err, NAME.exit and
# NAME.args would hold. Blank lines at the end of a section separate cases and are not part of
# it; a section with text ends with a line break, an empty one is an empty file.
set -u
brindle=$1
table=$2
name=$3
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
awk -v want="$name" -v dir="$dir" '
  function flush() {
    if (file != "") {
      while (n > 0 && lines[n] == "") n--
      printf "" > file
      for (i = 1; i <= n; i++) print lines[i] > file
      close(file)
    }
    n = 0
  }
  /^=== / { flush(); file = ""; inside = (substr($0, 5) == want); if (inside) { file = dir "/" want ".bas"; found = 1 } next }
  /^--- (out|err|exit|args)$/ && inside { flush(); file = dir "/" want "." substr($0, 5); next }
  inside { lines[++n] = $0 }
  END { flush(); exit found ? 0 : 1 }
' "$table" || { echo "no case $name in $table"; exit 1; }
exec "$here/run_transcript.sh" "$brindle" "$dir/$name.bas"
