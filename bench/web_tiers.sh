#!/usr/bin/env bash
# Which functions of the wasm engine V8 compiles again, optimized (TurboFan), in a run of each
# workload under node, and how long each compile took: the fastest of REPS runs, in wall time of
# V8's background thread (it grows with the machine's load), with the function's wasm size. This
# is the fixed cost of a short run that bench/web.sh's ratios carry.
# Names need a build linked with --profiling-funcs (else functions show as #index), e.g.
#   NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B /tmp/web-names -G Ninja \
#     -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs
#   NODE_PATH=/usr/share/nodejs cmake --build /tmp/web-names --target brindle_node
# Usage: bench/web_tiers.sh [WEB_BUILD_DIR] [WORKLOAD...]   (defaults: build-web, all seven;
# REPS=3 runs each, TOP=6 functions shown)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(cd "${1:-$root/build-web}" && pwd)
shift || true
[ -f "$dir/brindle.js" ] || { echo "no wasm build in $dir (make web-engine)" >&2; exit 2; }
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT
workloads=${*:-startup numeric bm7 sieve strings fib print}
exec node --input-type=module - "$dir" "$root/bench/workloads" "$docs" "${REPS:-3}" "${TOP:-6}" $workloads <<'JS'
import fs from 'fs';
import {spawnSync} from 'child_process';
const [dir, workloads, docs, reps, top, ...names] = process.argv.slice(2);
// The function names of the wasm's name section, by index, when it has one.
const wasm = fs.readFileSync(`${dir}/brindle.wasm`);
const functionNames = {};
let at = 8;
const leb = () => {
  let value = 0, shift = 0, byte;
  do { byte = wasm[at++]; value += (byte & 0x7f) * 2 ** shift; shift += 7; } while (byte & 0x80);
  return value;
};
while (at < wasm.length) {
  const id = wasm[at++], end = leb() + at;
  if (id === 0) {
    const length = leb(), section = wasm.toString('utf8', at, at + length);
    at += length;
    while (section === 'name' && at < end) {
      const kind = wasm[at++], subEnd = leb() + at;
      for (let n = kind === 1 ? leb() : 0; n > 0; --n) {
        const index = leb(), size = leb();
        functionNames[index] = wasm.toString('utf8', at, at + size).replace(/\(anonymous namespace\)::/g, '');
        at += size;
      }
      at = subEnd;
    }
  }
  at = end;
}
const nameOf = index => (functionNames[index] || `#${index}`).replace(/\(.*$/, '');
for (const workload of names) {
  const fastest = {};  // index: [ms, wasm bytes]
  for (let rep = 0; rep < +reps; ++rep) {
    const run = spawnSync('node', ['--no-experimental-fetch', '--stack-size=4096', '--trace-wasm-compilation-times',
                                   `${dir}/brindle.js`, 'run', `${workloads}/${workload}.bas`, '--documents', docs, '--seed', '1'],
                          {encoding: 'utf8', maxBuffer: 1 << 28});
    const took = {};
    for (const line of (run.stdout + run.stderr).split('\n')) {
      const m = line.match(/#(\d+) using TurboFan, took (\d+) ms.*bodysize (\d+)/);
      if (m) took[m[1]] = [(took[m[1]]?.[0] || 0) + +m[2], +m[3]];
    }
    for (const [index, [ms, bytes]] of Object.entries(took))
      if (!fastest[index] || ms < fastest[index][0]) fastest[index] = [ms, bytes];
  }
  const rows = Object.entries(fastest).sort((a, b) => b[1][0] - a[1][0]);
  const total = rows.reduce((sum, [, [ms]]) => sum + ms, 0);
  console.log(`${workload}: ${total} ms in ${rows.length} functions` +
              rows.slice(0, +top).map(([index, [ms, bytes]]) => `; ${nameOf(index)} ${ms} ms (${bytes} B)`).join(''));
}
JS
