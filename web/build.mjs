// Bundles the web host into the site folder beside the engine: node build.mjs SITE_DIR SOURCE_DIR
import { build } from 'esbuild';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, statSync, unlinkSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { execFileSync } from 'node:child_process';

const [site, source] = process.argv.slice(2);
const here = new URL('.', import.meta.url).pathname;
mkdirSync(join(site, 'fonts'), { recursive: true });
mkdirSync(join(site, 'help'), { recursive: true });

// esbuild only strips the types: they are checked first, and a type error fails the build.
execFileSync(join(here, 'node_modules/.bin/tsc'), ['-p', here], { stdio: 'inherit' });

await build({
  entryPoints: [join(here, 'src/main.ts')],
  bundle: true,
  minify: true,
  format: 'iife',
  target: ['es2020'],
  outfile: join(site, 'app.js'),
  logLevel: 'warning',
});
// The face finder runs in a worker of its own, with OpenCV and the native build's frontal-face
// cascade beside it: fetched on the first FACERECOGNIZER ON, so the page's first load stays small.
await build({
  entryPoints: [join(here, 'src/face_worker.ts')],
  bundle: true,
  minify: true,
  format: 'iife',
  target: ['es2020'],
  outfile: join(site, 'face-worker.js'),
  logLevel: 'warning',
});
// The QR reader of the peer link's pairing, likewise in a worker of its own.
await build({
  entryPoints: [join(here, 'src/peer_scan_worker.ts')],
  bundle: true,
  minify: true,
  format: 'iife',
  target: ['es2020'],
  outfile: join(site, 'peer-scan-worker.js'),
  logLevel: 'warning',
});
mkdirSync(join(site, 'opencv'), { recursive: true });
copyFileSync(join(here, 'node_modules/@techstark/opencv-js/dist/opencv.js'), join(site, 'opencv/opencv.js'));
const cascade = ['/usr/share/opencv4/haarcascades', '/usr/share/opencv/haarcascades']
  .map((dir) => join(dir, 'haarcascade_frontalface_default.xml')).find((file) => existsSync(file));
if (cascade) copyFileSync(cascade, join(site, 'opencv/haarcascade_frontalface_default.xml'));
else console.warn('no frontal-face cascade (opencv-data): faces are never found in the browser');
copyFileSync(join(here, 'index.html'), join(site, 'index.html'));
copyFileSync(join(here, 'src/style.css'), join(site, 'style.css'));
copyFileSync(join(here, 'src/panels.css'), join(site, 'panels.css'));
// The help pages are laid out for the phone's width, not a desktop page shrunk to fit it (a
// table's long names may break).
for (const page of readdirSync(join(source, 'resources')).filter((f) => f.endsWith('.html')))
  writeFileSync(join(site, 'help', page), readFileSync(join(source, 'resources', page), 'utf8')
    .replace(/<head>/i, '<head><meta name="viewport" content="width=device-width, initial-scale=1">' +
      '<style>td, th { overflow-wrap: anywhere; }</style>'));
mkdirSync(join(site, 'tones'), { recursive: true });
for (const tone of readdirSync(join(source, 'resources')).filter((f) => f.endsWith('.wav')))
  copyFileSync(join(source, 'resources', tone), join(site, 'tones', tone));

// The free families that stand in for the font table's faces (terminal/fonts.cpp), as web fonts
// under the same family names, so the page measures and draws with what the desktop uses. Only the
// faces the table reaches: Arial Rounded's one face is bold, Marker Felt's is drawn bold, and a
// missing face falls back to the family's regular one.
const faces = [
  ['Roboto Slab', 'normal', 'normal', 'Roboto Slab:regular'], ['Roboto Slab', 'bold', 'normal', 'Roboto Slab:bold'],
  ['DejaVu Sans', 'normal', 'normal', 'DejaVu Sans:regular'], ['DejaVu Sans', 'bold', 'normal', 'DejaVu Sans:bold'],
  ['DejaVu Sans', 'normal', 'italic', 'DejaVu Sans:oblique'], ['DejaVu Sans', 'bold', 'italic', 'DejaVu Sans:bold:oblique'],
  ['Liberation Sans', 'normal', 'normal', 'Liberation Sans:regular'], ['Liberation Sans', 'bold', 'normal', 'Liberation Sans:bold'],
  ['Liberation Sans', 'normal', 'italic', 'Liberation Sans:italic'], ['Liberation Sans', 'bold', 'italic', 'Liberation Sans:bold:italic'],
  ['Liberation Mono', 'normal', 'normal', 'Liberation Mono:regular'], ['Liberation Mono', 'bold', 'normal', 'Liberation Mono:bold'],
  ['Liberation Mono', 'normal', 'italic', 'Liberation Mono:italic'], ['Liberation Mono', 'bold', 'italic', 'Liberation Mono:bold:italic'],
  ['Liberation Serif', 'normal', 'normal', 'Liberation Serif:regular'], ['Liberation Serif', 'bold', 'normal', 'Liberation Serif:bold'],
  ['Liberation Serif', 'normal', 'italic', 'Liberation Serif:italic'], ['Liberation Serif', 'bold', 'italic', 'Liberation Serif:bold:italic'],
  ['Quicksand', 'bold', 'normal', 'Quicksand:bold'],
  ['Comic Neue', 'bold', 'normal', 'Comic Neue:bold'],
  ['C059', 'normal', 'normal', 'C059:roman'], ['C059', 'bold', 'normal', 'C059:bold'],
  ['C059', 'normal', 'italic', 'C059:italic'], ['C059', 'bold', 'italic', 'C059:bold:italic'],
  ['Z003', 'normal', 'normal', 'Z003'],
];
// Each face is cut to the scripts and symbols text is mostly written in (Latin, Greek, Cyrillic,
// punctuation, currency, arrows, maths, boxes and shapes), without hinting, which phones ignore.
// Whatever else DejaVu Sans can show comes in one more file of its regular face, fetched only when
// such a character is drawn, so every character shows as before; the browser's own faces follow.
const core = 'U+0000-036F,U+0370-03FF,U+0400-04FF,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,U+2100-23FF,' +
  'U+2460-24FF,U+2500-26FF,U+FB00-FB06,U+FFFD';
// A python with fonttools and brotli (for woff2): Debian's, also where another python comes first.
const python = ['/usr/bin/python3', 'python3'].find((cmd) => {
  try { execFileSync(cmd, ['-c', 'import fontTools.subset, brotli'], { stdio: 'ignore' }); return true; } catch { return false; }
});
const subsetter = python ? [python, ['-m', 'fontTools.subset']] : null;
if (!subsetter) console.warn('fonttools is missing (apt-get install python3-fonttools python3-brotli): the web fonts ship whole');
// Code points of a range list, as a set, and a set back as a range list for unicode-range.
const pointsOf = (ranges) => {
  const set = new Set();
  for (const r of ranges.split(',')) {
    const [a, b] = r.slice(2).split('-').map((h) => parseInt(h, 16));
    for (let c = a; c <= (b ?? a); c++) set.add(c);
  }
  return set;
};
const rangesOf = (points) => {
  const sorted = [...points].sort((a, b) => a - b);
  const out = [];
  for (let i = 0; i < sorted.length;) {
    let j = i;
    while (j + 1 < sorted.length && sorted[j + 1] === sorted[j] + 1) j++;
    const hex = (c) => c.toString(16).toUpperCase();
    out.push(i === j ? `U+${hex(sorted[i])}` : `U+${hex(sorted[i])}-${hex(sorted[j])}`);
    i = j + 1;
  }
  return out.join(',');
};
// The code points a font maps, from fonttools.
const cmapOf = (file) => {
  const script = 'import sys\nfrom fontTools.ttLib import TTFont\nprint(",".join(str(c) for c in TTFont(sys.argv[1]).getBestCmap()))';
  return execFileSync(python, ['-c', script, file]).toString().trim().split(',').map(Number);
};
const fresh = (target, sources) => existsSync(target) &&
  sources.every((s) => statSync(s).mtimeMs <= statSync(target).mtimeMs);
const subset = (file, target, unicodes) => {
  if (fresh(target, [file, join(here, 'build.mjs')])) return;
  execFileSync(subsetter[0], [...subsetter[1], file, `--unicodes=${unicodes}`, '--layout-features=*',
    '--no-hinting', '--flavor=woff2', `--output-file=${target}`], { stdio: 'ignore' });
};
const woff2 = (() => { try { execFileSync('which', ['woff2_compress']); return true; } catch { return false; } })();
const face = (family, weight, style, name, range) =>
  `@font-face { font-family: "${family}"; font-weight: ${weight}; font-style: ${style}; ` +
  `font-display: block; src: url("${name}") format("${name.endsWith('.woff2') ? 'woff2' : name.endsWith('.otf') ? 'opentype' : 'truetype'}");` +
  (range ? ` unicode-range: ${range};` : '') + ' }\n';
let css = '';
for (const [family, weight, style, pattern] of faces) {
  const file = execFileSync('fc-match', ['-f', '%{file}', pattern]).toString();
  if (!existsSync(file)) continue;
  let name = basename(file);
  if (subsetter) {
    name = name.replace(/\.(ttf|otf)$/, '.woff2');
    subset(file, join(site, 'fonts', name), core);
    css += face(family, weight, style, name, core);
    if (family === 'DejaVu Sans' && weight === 'normal' && style === 'normal') {
      const inCore = pointsOf(core);
      const rest = rangesOf(cmapOf(file).filter((c) => !inCore.has(c)));
      const restName = name.replace(/\.woff2$/, '-More.woff2');
      subset(file, join(site, 'fonts', restName), rest);
      css += face(family, weight, style, restName, rest);
    }
    continue;
  }
  const target = join(site, 'fonts', name.replace(/\.(ttf|otf)$/, '.woff2'));
  if (woff2 && !existsSync(target)) {
    copyFileSync(file, join(site, 'fonts', name));
    execFileSync('woff2_compress', [join(site, 'fonts', name)], { stdio: 'ignore' });
    unlinkSync(join(site, 'fonts', name));
  }
  if (woff2 && existsSync(target)) name = basename(target);
  else copyFileSync(file, join(site, 'fonts', name));
  css += face(family, weight, style, name);
}
// Faces of earlier builds that are no longer shipped.
const shipped = new Set([...css.matchAll(/url\("([^"]+)"\)/g)].map((m) => m[1]));
for (const f of readdirSync(join(site, 'fonts')))
  if (f !== 'fonts.css' && !shipped.has(f)) unlinkSync(join(site, 'fonts', f));
writeFileSync(join(site, 'fonts/fonts.css'), css);
