// Screenshots of the site at a phone's size (360x740, device scale 3, touch) for a person to look
// at: each tab and panel, the tilt sample with the accelerometer emulated and a face program with
// a fake front camera. Not a test: run by hand after `make web`.
// Usage: node tests/web/phone_shots.mjs [OUT_DIR] (default /tmp/webshare-shots; BRINDLE_SITE: the
// site folder). The face needs `convert` (a PNG to PPM) and scripts/fetch-test-pictures.sh.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { kPhone } from './page_helpers.mjs';
import { startSite } from './site_server.mjs';

const here = new URL('.', import.meta.url).pathname;
const out = process.argv[2] ?? '/tmp/webshare-shots';
mkdirSync(out, { recursive: true });
const index = [];

async function shot(page, name, what) {
  await page.waitForTimeout(600);  // panels fade in
  await page.screenshot({ path: join(out, name + '.png') });
  index.push(`${name}.png: ${what}`);
  console.log(name);
}

async function open(context) {
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.goto(origin);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 15000 });
  return page;
}

async function setProgram(page, lines) {
  await page.tap('#tabs [data-tab="code"]');
  await page.click('#editor .cm-content');
  await page.keyboard.press('Control+A');
  await page.keyboard.insertText(lines.join('\n'));
}

async function immediate(page, line) {
  await page.waitForSelector('#field:not([hidden])');
  await page.keyboard.type(line, { delay: 40 });
  await page.keyboard.press('Enter');
}

// One frame of 4:2:0 video (BT.601) from a binary PPM, for the fake camera.
function y4mOfPpm(ppm) {
  const head = ppm.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  const [width, height] = [Number(head[1]), Number(head[2])];
  const rgb = ppm.subarray(head[0].length);
  const y = Buffer.alloc(width * height), u = Buffer.alloc(width * height / 4), v = Buffer.alloc(width * height / 4);
  for (let i = 0; i < width * height; ++i)
    y[i] = Math.round(16 + 0.257 * rgb[3 * i] + 0.504 * rgb[3 * i + 1] + 0.098 * rgb[3 * i + 2]);
  for (let row = 0; row < height / 2; ++row)
    for (let col = 0; col < width / 2; ++col) {
      const i = 3 * (2 * row * width + 2 * col);
      u[row * width / 2 + col] = Math.round(128 - 0.148 * rgb[i] - 0.291 * rgb[i + 1] + 0.439 * rgb[i + 2]);
      v[row * width / 2 + col] = Math.round(128 + 0.439 * rgb[i] - 0.368 * rgb[i + 1] - 0.071 * rgb[i + 2]);
    }
  return Buffer.concat([Buffer.from(`YUV4MPEG2 W${width} H${height} F15:1 Ip A1:1 C420jpeg\nFRAME\n`), y, u, v]);
}

const site = await startSite();
const { origin, browser } = site;
try {
  const context = await browser.newContext(kPhone);
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
  const page = await open(context);
  await shot(page, '01-output', 'Output tab after start: the banner and the prompt, the Output toolbar');
  await page.tap('#tabs [data-tab="code"]');
  await shot(page, '02-code', 'Code tab: the editor with the start program, the toolbar with its » button');
  await page.tap('#tab-code .bar .more');
  await shot(page, '03-code-menu', 'Code tab: the » menu open with the buttons that do not fit');
  await page.tap('#editor .cm-content');
  await page.tap('#load');
  await shot(page, '04-load', 'Load panel: LOAD CODE on the samples (nothing saved yet)');
  await page.tap('.segments button:has-text("User Code")');
  await shot(page, '05-load-user', 'Load panel: the 99 user slots, none loadable yet');
  await page.tap('dialog.slot-panel .close');
  await page.tap('#save');
  await shot(page, '06-save', 'Save panel: SAVE CODE with the 99 slots');
  await page.tap('dialog.slot-panel .slots button >> nth=2');
  await page.keyboard.type('My Game', { delay: 40 });
  await shot(page, '07-save-as', 'Save As panel: "Save Code As:" with a typed name');
  await page.tap('dialog.save-as .cancel');
  await page.tap('#clear');
  await shot(page, '08-clear', 'Clear alert: "Clear Code?" with Cancel, Clear, Clear and Paste');
  await page.tap('#alert-buttons button >> nth=0');
  const [help] = await Promise.all([context.waitForEvent('page'), (async () => {
    await page.tap('#tab-code .bar .more');
    await page.tap('.bar-menu [data-for="help"]');
  })()]);
  await help.waitForLoadState();
  await shot(help, '09-help', 'Help: the help page opened from the Code tab');
  await help.close();

  // Data files: a text and a screenshot.
  await setProgram(page, ['OPEN "notes.txt" FOR OUTPUT AS #1', 'PRINT #1, "Shopping: eggs, milk, bread"',
    'PRINT #1, "Call Anna at six"', 'CLOSE #1', 'COLOR 255, 200, 0', 'CIRCLE 180, 300, 80', 'PRINT "Files written"']);
  await page.tap('#run');
  await page.waitForFunction(() => window.brindleTerminalText().includes('OK\n'));
  await page.tap('#shot');
  await page.waitForSelector('dialog.save-as[open]');
  await page.keyboard.type('circle', { delay: 40 });
  await shot(page, '10-save-screenshot', 'Save As panel for a screenshot: "Save Screenshot As:"');
  await page.tap('dialog.save-as .save');
  await page.waitForSelector('#tab-files:not([hidden])');
  await shot(page, '11-data-files', 'Data Files tab: two files, the screenshot selected, the toolbar with Email');
  await page.tap('#tab-files button:has-text("View")');
  await page.waitForSelector('dialog.viewer[open]');
  await shot(page, '12-view-picture', 'Data file view: the screenshot with its caption');
  await page.tap('dialog.viewer .close');
  await page.tap('#tab-files .files li >> text="notes.txt"');
  await page.tap('#tab-files button:has-text("View")');
  await shot(page, '13-view-text', 'Data file view: a text file with its byte count');
  await page.tap('dialog.viewer .close');
  await page.tap('#tab-files button:has-text("Delete")');
  await shot(page, '14-delete', 'Delete alert: "Delete \\"notes.txt\\"?" asking to confirm');
  await page.tap('#alert-buttons button >> nth=0');
  await page.tap('#tab-files .files li >> text="circle"');
  await page.tap('#tab-files button:has-text("Email")');
  await shot(page, '15-email-picture', 'Email of a picture where the browser has no share sheet: said under the list');
  await page.tap('#tabs [data-tab="output"]');
  await immediate(page, 'AIRPRINT');
  await page.waitForSelector('#print-listing', { state: 'attached' });
  await page.emulateMedia({ media: 'print' });
  await shot(page, '16-airprint', 'AIRPRINT: the page as the print sees it (the terminal listing alone)');
  await page.emulateMedia({ media: 'screen' });
  await context.close();

  // The tilt sample, leaning right and towards the person.
  const tilt = await browser.newContext(kPhone);
  await tilt.grantPermissions(['accelerometer', 'gyroscope']);
  const tiltPage = await open(tilt);
  const cdp = await tilt.newCDPSession(tiltPage);
  await cdp.send('Emulation.setSensorOverrideEnabled', { enabled: true, type: 'accelerometer', metadata: { available: true } });
  await cdp.send('Emulation.setSensorOverrideReadings', { type: 'accelerometer', reading: { xyz: { x: 0, y: 0, z: 9.8 } } });
  await tiltPage.tap('#tabs [data-tab="code"]');
  await tiltPage.tap('#load');
  await tiltPage.tap('dialog.slot-panel .slots button:has-text("Marble Tilt")');
  await tiltPage.tap('#run');
  await tiltPage.waitForTimeout(500);
  await cdp.send('Emulation.setSensorOverrideReadings', { type: 'accelerometer', reading: { xyz: { x: -0.4, y: 0.3, z: 9.8 } } });
  await tiltPage.waitForTimeout(300);
  await shot(tiltPage, '17-tilt', 'Tilt sample running with the accelerometer emulated (leaning a little right and down: the marble rolls)');
  await tilt.close();

  // A face program with the fake front camera showing a photograph.
  const pictures = '/tmp/webshare-pictures';
  try {
    execFileSync(join(here, '../../scripts/fetch-test-pictures.sh'), [pictures], { stdio: 'ignore' });
    const y4m = join(pictures, 'face.y4m');
    if (!existsSync(y4m)) writeFileSync(y4m, y4mOfPpm(execFileSync('convert', [join(pictures, 'astronaut.png'), 'ppm:-'])));
    const camera = await browser.browserType().launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
      args: ['--no-sandbox', '--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream',
        `--use-file-for-fake-video-capture=${y4m}`] });
    const faces = await camera.newContext({ ...kPhone, permissions: ['camera'] });
    const facePage = await open(faces);
    await setProgram(facePage, ['FACERECOGNIZER ON', 'W = ScreenWidth', 'H = ScreenHeight', 'FOR I = 1 TO 400',
      'CLS', 'IF IsFaceOnScreen THEN', 'COLOR 0, 255, 120', 'CIRCLE FaceX * W, FaceY * H, W / 8',
      'PRINT "Face at "; FaceX; ", "; FaceY', 'ELSE', 'PRINT "Looking for a face..."', 'ENDIF', 'SLEEP 0.1', 'NEXT I']);
    await facePage.tap('#run');
    await facePage.waitForFunction(() => window.brindleTerminalText().includes('Face at'), null, { timeout: 40000 });
    await shot(facePage, '18-face', 'A face program running with the fake front camera: the circle where the face is');
    await camera.close();
  } catch (e) {
    console.error('no face shot:', e.message);
  }
} finally {
  writeFileSync(join(out, 'index.txt'), index.join('\n') + '\n');
  await site.close();
}
