#!/usr/bin/env bash
# Runs the libFuzzer targets of a `make fuzz` build, each for a bounded time, and says what they
# found. Usage: run_libfuzzer.sh BUILD_DIR SECONDS TARGET...
# Each target keeps its corpus in BUILD_DIR/fuzz/corpus/TARGET (grown run after run) and starts
# from seeds made here: the transcripts and sample programs for the engine, the shipped INI files,
# pictures, PLAY strings, peer streams. An input that crashes, leaks, hangs (10 s) or breaks a
# harness's promise is saved in BUILD_DIR/fuzz/findings/TARGET/.
set -u
build=$1
seconds=$2
shift 2
src=$(cd "$(dirname "$0")/../.." && pwd)
out=$build/fuzz
status=0

seed() {  # target: fills $out/seeds/target
  local dir=$out/seeds/$1
  rm -rf "$dir"
  mkdir -p "$dir"
  case $1 in
    engine)
      find "$src/tests/programs" "$src/resources/samples" -name '*.bas' -exec cp -t "$dir" --backup=numbered {} +
      find "$src/tests/programs" -name '*.session' -exec cp -t "$dir" --backup=numbered {} +
      # Each case of a table is a program of its own.
      for table in $(find "$src/tests/programs" -name '*.cases'); do
        awk -v dir="$dir" -v base="$(basename "$table" .cases)" '
          /^=== / { inside = 1; file = dir "/" base "_" substr($0, 5) ".bas"; next }
          /^--- / { inside = 0; next }
          inside { print > file }' "$table"
      done
      # The statement and function names, straight from their tables, as libFuzzer's dictionary.
      sed -n 's/^ *X([A-Za-z0-9_]*, *[0-9]*, *\("[^"]*"\).*/\1/p' "$src/interp/statements.h" \
        "$src/interp/functions.h" > "$out/engine.dict"
      printf '"\\x0a"\n"#1"\n"wifi"\n"A$"\n"(1)"\n":"\n' >> "$out/engine.dict"
      ;;
    ini)
      cp "$src/resources/"*.ini "$dir/"
      printf '[ SETTINGS ]\n\nbackColorR = 1.000000\ntextColorG = 0.5\n' > "$dir/settings2.ini"
      printf '[ WINDOW ]\nlastTab = 1\n[\nkey\n=v\n; note\n' > "$dir/rough.ini"
      ;;
    image)
      find "$src/tests" "$src/resources" -name '*.png' -size -64k -exec cp -t "$dir" --backup=numbered {} +
      find /usr/share/doc -name '*.jpg' -size -64k 2> /dev/null | head -3 | while read -r f; do
        cp "$f" "$dir/"
      done
      ;;
    notes)
      printf 'C4 D4 E4 F4 G4' > "$dir/scale"
      printf 'c#4,8 Db5,4 R,2 A0 B8' > "$dir/durations"
      grep -ho 'PLAY *"[^"]*"' -r "$src/tests/programs" "$src/resources/samples" | sed 's/PLAY *"//; s/"$//' |
        awk -v dir="$dir" '{ print > (dir "/play" NR) }'
      ;;
    peer)
      printf '\x01\x05\x00\x00\x00hello\x00\x00\x00\x00' > "$dir/two"
      printf '\x07\x02\x00\x00\x00hi\x0a\x00\x00\x00abc' > "$dir/cut"
      printf '\x00\xff\xff\xff\xffjunk' > "$dir/negative"
      { printf '\x03\x00\x40\x00\x00'; head -c 16400 /dev/zero | tr '\0' x; } > "$dir/long"
      ;;
  esac
}

for target in "$@"; do
  binary=$build/tests/fuzz/libfuzz_$target
  [ -x "$binary" ] || { echo "fuzz: $binary is not built"; status=1; continue; }
  seed "$target"
  mkdir -p "$out/corpus/$target" "$out/findings/$target"
  echo "fuzz: $target for ${seconds} s"
  dict=()
  [ -f "$out/$target.dict" ] && dict=(-dict="$out/$target.dict")
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$binary" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$out/findings/$target/" \
    "$out/corpus/$target" "$out/seeds/$target" > "$out/$target.log" 2>&1
  result=$?
  grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)|cov: ' "$out/$target.log" | tail -4 |
    sed 's/^/  /'
  found=$(ls "$out/findings/$target" | wc -l)
  if [ "$result" != 0 ] || [ "$found" != 0 ]; then
    echo "  FOUND: exit $result, $found input(s) in $out/findings/$target (log: $out/$target.log)"
    grep -m3 -E 'ERROR: |SUMMARY: |runtime error' "$out/$target.log" | sed 's/^/  /'
    status=1
  fi
done
exit $status
