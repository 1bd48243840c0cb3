// Bundles the web host into the site folder beside the engine: node build.mjs SITE_DIR SOURCE_DIR
import { build } from 'esbuild';
import { copyFileSync, existsSync, mkdirSync, readdirSync, unlinkSync, writeFileSync } from 'node:fs';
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
copyFileSync(join(here, 'index.html'), join(site, 'index.html'));
copyFileSync(join(here, 'src/style.css'), join(site, 'style.css'));
copyFileSync(join(here, 'src/panels.css'), join(site, 'panels.css'));
for (const page of readdirSync(join(source, 'resources')).filter((f) => f.endsWith('.html')))
  copyFileSync(join(source, 'resources', page), join(site, 'help', page));
mkdirSync(join(site, 'tones'), { recursive: true });
for (const tone of readdirSync(join(source, 'resources')).filter((f) => f.endsWith('.wav')))
  copyFileSync(join(source, 'resources', tone), join(site, 'tones', tone));

// The free families that stand in for the font table's faces (terminal/fonts.cpp), as web fonts
// under the same family names, so the page measures and draws with what the desktop uses.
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
  ['Quicksand', 'normal', 'normal', 'Quicksand:regular'], ['Quicksand', 'bold', 'normal', 'Quicksand:bold'],
  ['Comic Neue', 'normal', 'normal', 'Comic Neue:regular'], ['Comic Neue', 'bold', 'normal', 'Comic Neue:bold'],
  ['C059', 'normal', 'normal', 'C059:roman'], ['C059', 'bold', 'normal', 'C059:bold'],
  ['C059', 'normal', 'italic', 'C059:italic'], ['C059', 'bold', 'italic', 'C059:bold:italic'],
  ['Z003', 'normal', 'normal', 'Z003'],
];
const woff2 = (() => { try { execFileSync('which', ['woff2_compress']); return true; } catch { return false; } })();
let css = '';
for (const [family, weight, style, pattern] of faces) {
  const file = execFileSync('fc-match', ['-f', '%{file}', pattern]).toString();
  if (!existsSync(file)) continue;
  let name = basename(file);
  const target = join(site, 'fonts', name.replace(/\.(ttf|otf)$/, '.woff2'));
  if (woff2 && !existsSync(target)) {
    copyFileSync(file, join(site, 'fonts', name));
    execFileSync('woff2_compress', [join(site, 'fonts', name)], { stdio: 'ignore' });
    unlinkSync(join(site, 'fonts', name));
  }
  if (woff2 && existsSync(target)) name = basename(target);
  else copyFileSync(file, join(site, 'fonts', name));
  const format = name.endsWith('.woff2') ? 'woff2' : name.endsWith('.otf') ? 'opentype' : 'truetype';
  css += `@font-face { font-family: "${family}"; font-weight: ${weight}; font-style: ${style}; ` +
    `font-display: block; src: url("${name}") format("${format}"); }\n`;
}
writeFileSync(join(site, 'fonts/fonts.css'), css);
