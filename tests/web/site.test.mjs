// The site in headless chromium at a phone's size (360x740, touch, device scale 3): start-up with
// the banner, a program typed into the editor and run (its text and shapes on the canvas), an
// INPUT answered in the field, Break in a tight loop, and a reload that keeps the program.
// Usage: node --test site.test.mjs (BRINDLE_SITE: the site folder; screenshots in /tmp/web-*.png).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { enterProgram, kPhone, terminal, waitForText } from './page_helpers.mjs';
import { startSite } from './site_server.mjs';

const here = new URL('.', import.meta.url).pathname;
let site, origin, browser;

before(async () => {
  site = await startSite();
  ({ origin, browser } = site);
});

after(async () => {
  await site?.close();
});

async function phone() {
  const context = await browser.newContext(kPhone);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  return { context, page, errors };
}

async function open(page) {
  await page.goto(origin);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 15000 });
}

async function tablet() {
  const context = await browser.newContext({ viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2,
    hasTouch: true, isMobile: true });
  return { context, page: await context.newPage() };
}

// The screen canvas's pixel at (x, y) in points, as [r, g, b].
const pixel = (page, x, y) => page.evaluate(([x, y]) => {
  const c = document.getElementById('screen');
  const ratio = c.width / c.clientWidth;
  return Array.from(c.getContext('2d').getImageData(Math.round(x * ratio), Math.round(y * ratio), 1, 1).data.slice(0, 3));
}, [x, y]);

// Keeps count of the frames and timers the page asks for, and of those still to come.
function countCallbacks() {
  const pending = new Set();
  let asked = 0;
  const track = (set, clear, once) => {
    const setOriginal = window[set].bind(window), clearOriginal = window[clear].bind(window);
    window[set] = (fn, ...rest) => {
      asked++;
      const id = setOriginal((...args) => {
        if (once) pending.delete(set + id);
        if (typeof fn === 'function') fn(...args);
      }, ...rest);
      pending.add(set + id);
      return id;
    };
    window[clear] = (id) => {
      pending.delete(set + id);
      clearOriginal(id);
    };
  };
  track('setTimeout', 'clearTimeout', true);
  track('setInterval', 'clearInterval', false);
  track('requestAnimationFrame', 'cancelAnimationFrame', true);
  window.brindleCallbacks = () => ({ asked, pending: pending.size });
}

test('the banner shows on the output tab at start', async () => {
  const { context, page, errors } = await phone();
  await page.addInitScript(countCallbacks);
  const started = Date.now();
  await open(page);
  const text = await terminal(page);
  assert.match(text, /^Welcome to Larkspur Brindle! \S+\n/);
  assert.ok(text.includes('OK'));
  assert.equal(await page.isVisible('#tab-output'), true);
  // Green text on black: some of the first line's pixels are lit.
  const lit = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, Math.round(c.width / 12)).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i + 1] > 128 && d[i] < 100) n++;
    return n;
  });
  assert.ok(lit > 100, `banner pixels: ${lit}`);
  console.log(`banner after ${Date.now() - started} ms`);
  await page.screenshot({ path: '/tmp/web-banner.png' });
  // Nothing runs: once the start-up's last timer has fired, the page asks for no frame and no timer
  // (counted, not timed: a loaded machine stretches the work but adds none).
  // Polled from here: the page's own polling would ask for frames.
  const callbacks = () => page.evaluate(() => window.brindleCallbacks());
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  for (let i = 0; i < 150 && (await callbacks()).pending > 0; i++) await sleep(100);
  const settled = await callbacks();
  await sleep(2000);
  assert.deepEqual(await callbacks(), settled, 'the idle page asked for frames or timers');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a typed program runs: its text and its shapes are on the canvas', async () => {
  const { context, page, errors } = await phone();
  await open(page);
  await enterProgram(page, ['PRINT "HELLO PHONE"', 'COLOR 255, 0, 0', 'RECT 100, 200, 200, 300',
    'COLOR 0, 0, 255', 'CIRCLE 150, 400, 40', 'READPIXEL 150, 250', 'PRINT READPIXELR; ","; READPIXELG; ","; READPIXELB']);
  await page.screenshot({ path: '/tmp/web-code.png' });
  await page.tap('#run');
  await waitForText(page, 'OK\n');
  const text = await terminal(page);
  assert.ok(text.includes('HELLO PHONE\n'), text);
  assert.ok(text.includes('255,0,0\n'), `READPIXEL read the layer: ${text}`);
  assert.deepEqual(await pixel(page, 150, 250), [255, 0, 0]);
  assert.deepEqual(await pixel(page, 150, 400), [0, 0, 255]);
  assert.deepEqual(await pixel(page, 50, 250), [0, 0, 0]);
  await page.screenshot({ path: '/tmp/web-run.png' });
  assert.deepEqual(errors, []);
  await context.close();
});

// The faces ship cut to the common scripts; DejaVu Sans's other characters are a file of their own.
// Each character is still drawn by a shipped face: its own family's, else DejaVu Sans's.
test('the cut faces still cover every script the full ones did', async () => {
  const { context, page } = await phone();
  await open(page);
  const faces = await page.evaluate(async () => {
    const out = {};
    for (const [font, text] of [['16px "Liberation Sans"', 'A\u00e9\u0416\u03a9\u20ac'], ['bold 16px "Liberation Mono"', '\u2500\u25a0'],
      ['16px "Roboto Slab"', '\u1ebf'], ['16px "DejaVu Sans"', '\u0531\u05d0\u2801'], ['16px "Z003", "DejaVu Sans"', '\u05d0\u2801']]) {
      const loaded = await document.fonts.load(font, text);
      // Drawn by the face itself, not by the fallback after it: the widths differ.
      const x = document.createElement('canvas').getContext('2d');
      x.font = font + ', monospace';
      const own = x.measureText(text).width;
      x.font = font.replace(/ ".*/, ' monospace');
      const drawn = own !== x.measureText(text).width ? '' : ' (fallback)';
      out[font + ' ' + text] = loaded.map((f) => f.family.replace(/"/g, '')).sort().join(',') + drawn;
    }
    return out;
  });
  assert.deepEqual(faces, {
    '16px "Liberation Sans" A\u00e9\u0416\u03a9\u20ac': 'Liberation Sans',
    'bold 16px "Liberation Mono" \u2500\u25a0': 'Liberation Mono',
    '16px "Roboto Slab" \u1ebf': 'Roboto Slab',
    // Armenian, Hebrew, Braille: only in DejaVu Sans's second file.
    '16px "DejaVu Sans" \u0531\u05d0\u2801': 'DejaVu Sans',
    '16px "Z003", "DejaVu Sans" \u05d0\u2801': 'DejaVu Sans',
  });
  const files = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name.split('/').pop()));
  assert.ok(files.includes('DejaVuSans-More.woff2'), files.join(' '));
  await context.close();
});

test('the sample runs at a tablet size', async () => {
  const { context, page } = await tablet();
  await open(page);
  await page.tap('#tabs [data-tab="code"]');
  await page.screenshot({ path: '/tmp/web-tablet-code.png' });
  await page.tap('#run');
  await waitForText(page, 'OK\n');
  await page.screenshot({ path: '/tmp/web-tablet-run.png' });
  // The sample's circles are round the middle of the screen.
  const box = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
  const middle = await pixel(page, Math.floor(box.width / 2) + 15, Math.floor(box.height / 2));
  assert.notDeepEqual(middle, [0, 0, 0]);
  await context.close();
});

// The transcripts that read pixels back cannot run under node (no canvas there): in the page they
// must give what the native binary prints.
for (const name of ['graphics/primitives', 'graphics/bad_input', 'graphics/retina_draws_at_once']) {
  test(`${name} reads the same pixels in the page as natively`, async () => {
    const programs = join(here, '../programs');
    const source = readFileSync(join(programs, name + '.bas'), 'utf8');
    const expected = readFileSync(join(programs, name + '.out'), 'utf8');
    const { context, page } = await tablet();
    await open(page);
    await page.tap('#tabs [data-tab="code"]');
    await page.click('#editor .cm-content');
    await page.keyboard.press('Control+A');
    await page.keyboard.insertText(source);
    await page.tap('#run');
    await page.waitForFunction(() => /(^|\n)(OK|ERROR: .*)\n/.test(window.brindleTerminalText()), null, { timeout: 10000 });
    assert.equal((await terminal(page)).slice(0, expected.length), expected);
    await context.close();
  });
}

test('INPUT takes the reply typed in the field', async () => {
  const { context, page, errors } = await phone();
  await open(page);
  await enterProgram(page, ['INPUT "Name"; N$', 'PRINT "Hello "; N$']);
  await page.tap('#run');
  await page.waitForSelector('#field:not([hidden])');
  await waitForText(page, 'Name? ');
  await page.keyboard.type('Ada', { delay: 150 });
  await page.screenshot({ path: '/tmp/web-input.png' });
  await page.keyboard.press('Enter');
  await waitForText(page, 'Hello Ada\n');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a tap releases PAUSE and two fingers reach the program', async () => {
  const { context, page, errors } = await phone();
  await open(page);
  await enterProgram(page, ['PAUSE "tap"', 'PRINT "released"', 'WHILE Touch < 2', 'WEND',
    'PRINT Touch; ","; TouchX1; ","; TouchY1; ","; TouchX2; ","; TouchY2']);
  await page.tap('#run');
  await waitForText(page, 'tap');
  await page.touchscreen.tap(180, 300);
  await waitForText(page, 'released\n');
  const cdp = await context.newCDPSession(page);
  const fingers = [{ x: 100, y: 200, id: 1 }, { x: 250, y: 400, id: 2 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers });
  await waitForText(page, '2,100,200,250,400\n');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await waitForText(page, 'OK\n');
  assert.deepEqual(errors, []);
  await context.close();
});

test('PLAY sounds the tone samples at the notes\' pitches, one after the other', async () => {
  const { context, page, errors } = await phone();
  // Every sample started is recorded with its pitch and start time.
  await page.addInitScript(() => {
    window.started = [];
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      window.started.push({ rate: this.playbackRate.value, at: performance.now(), loop: this.loop });
      return start.apply(this, args);
    };
  });
  await open(page);
  await enterProgram(page, ['VOLUME 0', 'PLAY 1, "C4,8,E4,8"', 'PRINT "playing"']);
  await page.waitForTimeout(300);  // the samples are decoded after the first key
  await page.tap('#run');
  await waitForText(page, 'playing\nOK\n');
  await page.waitForFunction(() => window.started.length >= 2, null, { timeout: 5000 });
  const started = await page.evaluate(() => window.started);
  assert.deepEqual(started.map((s) => Math.round(s.rate * 1e6) / 1e6), [1, 1.266667]);
  assert.ok(started.every((s) => s.loop));
  const gap = started[1].at - started[0].at;
  assert.ok(gap > 50, `the second note waited ${gap} ms`);
  assert.deepEqual(errors, []);
  await context.close();
});

test('Break stops a tight loop at once, with the alert', async () => {
  const { context, page, errors } = await phone();
  await open(page);
  await enterProgram(page, ['FOR I = 1 TO 2 STEP 0', 'NEXT I']);
  await page.tap('#run');
  await page.waitForTimeout(500);
  const took = await page.evaluate(() => new Promise((resolve) => {
    const dialog = document.getElementById('alert');
    const start = performance.now();
    new MutationObserver(() => resolve(performance.now() - start)).observe(dialog, { attributes: true });
    document.getElementById('break').click();
  }));
  assert.ok(took < 50, `Break answered after ${took} ms`);
  assert.equal(await page.textContent('#alert-title'), 'Program Interrupted');
  assert.ok((await terminal(page)).includes('\nBREAK\n'));
  await page.screenshot({ path: '/tmp/web-break.png' });
  assert.deepEqual(errors, []);
  await context.close();
});

test('SLEEP typed at the console waits before the next prompt, and Break ends it', async () => {
  const { context, page, errors } = await phone();
  await open(page);
  await page.waitForSelector('#field:not([hidden])');
  await page.focus('#field');
  await page.keyboard.type('SLEEP 100', { delay: 150 });
  await page.keyboard.press('Enter');
  await page.waitForTimeout(300);
  assert.equal(await page.isVisible('#field'), false);
  assert.match(await terminal(page), /SLEEP 100\n$/);
  await page.click('#break');
  await page.waitForSelector('#field:not([hidden])');
  await page.waitForTimeout(300);
  assert.match(await terminal(page), /SLEEP 100\n\nBREAK\n$/);
  await page.screenshot({ path: '/tmp/web-console-sleep-break.png' });
  assert.deepEqual(errors, []);
  await context.close();
});

test('the editor capitalises and indents 0.35 s after a word or a line ends', async () => {
  const { context, page, errors } = await phone();
  await open(page);
  await page.tap('#tabs [data-tab="code"]');
  await page.click('#editor .cm-content');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await page.keyboard.type('for i = 1 to 3\nprint i ', { delay: 150 });
  await page.waitForTimeout(600);
  assert.equal(await page.evaluate(() => window.brindleEditorText()), 'FOR i = 1 TO 3\n    PRINT i ');
  assert.deepEqual(await page.evaluate(() => window.brindleEditorCursor()), { line: 1, column: 12 });
  // Typing goes on where the cursor stood.
  await page.keyboard.type('+ 1', { delay: 150 });
  assert.equal(await page.evaluate(() => window.brindleEditorText()), 'FOR i = 1 TO 3\n    PRINT i + 1');
  await page.screenshot({ path: '/tmp/web-editor.png' });
  assert.deepEqual(errors, []);
  await context.close();
});

test('an error shows its alert and puts the cursor at the end of its line', async () => {
  const { context, page, errors } = await phone();
  await open(page);
  await enterProgram(page, ['PRINT 1', 'NEXT I']);
  await page.tap('#run');
  await page.waitForSelector('#alert[open]');
  assert.equal(await page.textContent('#alert-title'), 'NEXT without FOR');
  assert.equal(await page.isVisible('#tab-code'), true);
  assert.deepEqual(await page.evaluate(() => window.brindleEditorCursor()), { line: 1, column: 6 });
  assert.deepEqual(errors, []);
  await context.close();
});

test('a reload keeps the program, a saved one and the colours', async () => {
  const { context, page, errors } = await phone();
  await open(page);
  await enterProgram(page, ['TCOLOR 255, 0, 0', 'PRINT "KEPT"']);
  await page.tap('#run');
  await waitForText(page, 'KEPT\nOK\n');
  // Saved from the immediate prompt, typed as a person types.
  await page.waitForSelector('#field:not([hidden])');
  await page.keyboard.type('SAVE "mine"', { delay: 150 });
  await page.keyboard.press('Enter');
  await waitForText(page, 'SAVE "mine"\nOK\n');
  await page.waitForTimeout(500);  // the documents reach the browser's storage
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]');
  await page.waitForSelector('#field:not([hidden])');
  await page.keyboard.type('DIR', { delay: 150 });
  await page.keyboard.press('Enter');
  await waitForText(page, 'DIR\nmine.bas\nOK\n');
  // The terminal's colour came back from the settings: the banner is red.
  const red = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, Math.round(c.width / 12)).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] > 200 && d[i + 1] < 60) n++;
    return n;
  });
  assert.ok(red > 100, `red banner pixels: ${red}`);
  await page.tap('#tabs [data-tab="code"]');
  assert.equal((await page.evaluate(() => window.brindleEditorText())).trimEnd(), 'TCOLOR 255, 0, 0\nPRINT "KEPT"');
  assert.deepEqual(errors, []);
  await context.close();
});
