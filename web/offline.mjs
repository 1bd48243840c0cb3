// The site made installable and usable offline: node offline.mjs SITE_DIR. Copies the manifest and
// icons, then writes sw.js, the service worker with the list of every file of the site and a
// version from their contents. Run after everything else is in the site folder.
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';

const [site] = process.argv.slice(2);
const here = new URL('.', import.meta.url).pathname;

copyFileSync(join(here, 'manifest.webmanifest'), join(site, 'manifest.webmanifest'));
mkdirSync(join(site, 'icons'), { recursive: true });
for (const icon of readdirSync(join(here, 'icons'))) copyFileSync(join(here, 'icons', icon), join(site, 'icons', icon));

function walk(dir) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? walk(path) : [relative(site, path)];
  });
}
// OpenCV (several MB) and its worker are fetched on the first FACERECOGNIZER ON, not with the site: the worker keeps
// it once a program has used it, but a first visit never downloads it.
const kOnFirstUse = ['opencv/', 'face-worker.js'];
const files = walk(site).filter((f) => f !== 'sw.js' && !kOnFirstUse.some((p) => f.startsWith(p))).sort();
const hash = createHash('sha256');
for (const file of files) hash.update(file).update('\0').update(readFileSync(join(site, file)));
hash.update(readFileSync(join(here, 'service-worker.js')));

const worker = `const kVersion = '${hash.digest('hex').slice(0, 16)}';\nconst kFiles = ${JSON.stringify(files)};\n` +
  readFileSync(join(here, 'service-worker.js'), 'utf8');
const target = join(site, 'sw.js');
if (!existsSync(target) || readFileSync(target, 'utf8') !== worker) writeFileSync(target, worker);
