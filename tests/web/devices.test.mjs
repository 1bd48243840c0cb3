// Tilt and faces in the page at a phone's size: the accelerometer emulated through the browser's
// sensor override (AccelX/AccelY turned with the screen, a program's orientation lock kept, the
// editor's Recalibrate), the tilt pad where there is no sensor, and a fake front camera showing a
// photograph (IsFaceOnScreen, FaceX/FaceY as the native build reads the same picture, the
// rotation alert, the camera released).
// Usage: node --test devices.test.mjs (BRINDLE_SITE: the site folder; BRINDLE_NATIVE: the native
// brindle; BRINDLE_PICTURES: where the test photograph is kept). Screenshots: /tmp/webdevices-*.png.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { kPhone, openPage, runProgram, waitForText } from './page_helpers.mjs';
import { serveSite } from './static_server.mjs';

const here = new URL('.', import.meta.url).pathname;
const root = join(here, '../..');
const site = process.env.BRINDLE_SITE ?? join(root, 'build-web/site');
const native = process.env.BRINDLE_NATIVE ?? join(root, 'build/app/brindle');
const pictures = process.env.BRINDLE_PICTURES ?? join(root, 'build/test-pictures');
const require = createRequire(join(root, 'web/package.json'));
const { chromium } = require('playwright-core');
const executablePath = process.env.CHROMIUM ?? '/usr/bin/chromium';

let server, origin, browser;
const scratch = mkdtempSync(join(tmpdir(), 'webdevices-'));

before(async () => {
  assert.ok(existsSync(join(site, 'index.html')), `no site in ${site}: make web`);
  ({ server, origin } = await serveSite(site));
  browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(scratch, { recursive: true, force: true });
});

// The phone turned: the screen's size and its orientation as the browser reports them.
async function turn(cdp, landscape) {
  await cdp.send('Emulation.setDeviceMetricsOverride', {
    width: landscape ? 740 : 360, height: landscape ? 360 : 740, deviceScaleFactor: 3, mobile: true,
    screenOrientation: landscape ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 },
  });
}

const near = (value, expected, what, within = 1e-3) =>
  assert.ok(Math.abs(Number(value) - expected) < within, `${what}: ${value}, expected ${expected}`);

// A marble that rolls the way the screen leans, and the readings as text.
const kMarble = ['W = ScreenWidth', 'H = ScreenHeight', 'COLOR 255, 200, 0',
  'CIRCLE W / 2 + AccelX * W / 2, H / 2 + AccelY * H / 2, 24'];

test('the accelerometer reaches AccelX/AccelY turned with the screen; the lock and Recalibrate hold', async () => {
  const context = await browser.newContext(kPhone);
  await context.grantPermissions(['accelerometer', 'gyroscope']);
  const { page, errors } = await openPage(context, origin);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setSensorOverrideEnabled', { enabled: true, type: 'accelerometer', metadata: { available: true } });
  // Leaning right and towards the person, face up: the sensor's push is -x, +y, +z in m/s².
  // (The browser rounds readings to 0.1 m/s².)
  await cdp.send('Emulation.setSensorOverrideReadings', { type: 'accelerometer',
    reading: { xyz: { x: -4.9, y: 2.5, z: 8 } } });
  const [gx, gy, gz] = [4.9 / 9.80665, -2.5 / 9.80665, -8 / 9.80665];
  await runProgram(page, [
    'WHILE AccelX = 0', 'SLEEP 0.05', 'WEND',
    ...kMarble,
    'PRINT "portrait "; AccelX; " "; AccelY; " "; AccelZ; " "; IsLandscape',
    'WHILE IsLandscape = 0', 'SLEEP 0.05', 'WEND',
    'PRINT "landscape "; AccelX; " "; AccelY; " "; IsLandscape',
    'WHILE IsLandscape = 1', 'SLEEP 0.05', 'WEND',
    'LOCKORIENTATION', 'PRINT "locked"', 'SLEEP 1.5',
    'PRINT "held "; IsLandscape; " "; AccelX',
    'WHILE AccelX <> 0', 'SLEEP 0.05', 'WEND', 'PRINT "level "; AccelY; " "; AccelZ']);
  let m = await waitForText(page, /^portrait (\S+) (\S+) (\S+) (\S+)$/);
  // Portrait: AccelY is the reading's y turned over; the z of a face-up screen is negative.
  near(m[1], gx, 'AccelX'), near(m[2], -gy, 'AccelY'), near(m[3], gz, 'AccelZ'), assert.equal(m[4], '0');
  await page.screenshot({ path: '/tmp/webdevices-tilt.png' });

  await turn(cdp, true);
  m = await waitForText(page, /^landscape (\S+) (\S+) (\S+)$/);
  // Landscape with the top of the phone to the left: the screen's x is the device's -y.
  near(m[1], -gy, 'AccelX'), near(m[2], -gx, 'AccelY'), assert.equal(m[3], '1');

  // The program locks portrait; the browser will not lock a page that is not full screen, so the
  // record keeps the lock however the screen turns.
  await turn(cdp, false);
  await waitForText(page, /^locked$/);
  await turn(cdp, true);
  m = await waitForText(page, /^held (\S+) (\S+)$/);
  assert.equal(m[1], '0', 'IsLandscape under the lock');
  near(m[2], gx, 'AccelX under the lock');

  // Recalibrate in the editor: the present lean reads as level.
  await turn(cdp, false);
  await page.tap('#tabs [data-tab="code"]');
  await page.tap('#tab-code .bar .more');
  await page.tap('.bar-menu [data-for="recalibrate"]');
  await page.tap('#tabs [data-tab="output"]');
  m = await waitForText(page, /^level (\S+) (\S+)$/);
  near(m[1], 0, 'AccelY'), near(m[2], 0, 'AccelZ');
  await waitForText(page, /^OK$/);
  assert.deepEqual(errors, []);
  await context.close();
});

test('without a sensor the tilt pad leans the screen', async () => {
  const context = await browser.newContext(kPhone);
  // OpenCV is for the first FACERECOGNIZER ON, not for every start of the page.
  const fetched = [];
  context.on('request', (r) => fetched.push(r.url()));
  const { page, errors } = await openPage(context, origin);
  await page.waitForSelector('#tilt-pad', { timeout: 3000 });
  await runProgram(page, ['PRINT "flat "; AccelX; " "; AccelY; " "; AccelZ',
    'WHILE AccelX < 0.5', 'SLEEP 0.05', 'WEND', 'PRINT "leant "; AccelX; " "; AccelY; " "; AccelZ',
    'WHILE AccelX <> 0', 'SLEEP 0.05', 'WEND', 'PRINT "let go"']);
  let m = await waitForText(page, /^flat (\S+) (\S+) (\S+)$/);
  assert.deepEqual([m[1], m[2], m[3]].map(Number), [0, 0, -1]);
  // A finger drags the knob right and up: the screen leans that way (AccelY grows down the screen).
  const box = await page.locator('#tilt-pad').boundingBox();
  const cx = box.x + box.width / 2, cy = box.y + box.height / 2, radius = box.width / 2 - 5;
  const cdp = await context.newCDPSession(page);
  const finger = (type, x, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  await finger('touchStart', cx, cy);
  for (let i = 1; i <= 4; ++i) {
    await finger('touchMove', cx + radius * 0.6 * i / 4, cy - radius * 0.3 * i / 4);
    await page.waitForTimeout(150);
  }
  m = await waitForText(page, /^leant (\S+) (\S+) (\S+)$/);
  await page.screenshot({ path: '/tmp/webdevices-tilt-pad.png' });
  // (The knob's travel is a few pixels: a finger lands on whole ones.)
  near(m[1], 0.6, 'AccelX', 0.05), near(m[2], -0.3, 'AccelY', 0.05);
  near(Number(m[1]) ** 2 + Number(m[2]) ** 2 + Number(m[3]) ** 2, 1, 'one g in all');
  await finger('touchEnd');
  await waitForText(page, /^let go$/);
  assert.deepEqual(fetched.filter((url) => /opencv|face-worker/.test(url)), []);
  assert.deepEqual(errors, []);
  await context.close();
});

// The photograph as y4m frames (4:2:0) for the fake camera, decoded and converted in the page.
async function y4mOf(png) {
  const page = await browser.newPage();
  const { width, height, planes } = await page.evaluate(async (data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const ctx = canvas.getContext('2d');
    ctx.drawImage(image, 0, 0);
    const { width, height } = canvas;
    const rgb = ctx.getImageData(0, 0, width, height).data;
    const y = new Uint8Array(width * height), u = new Uint8Array(width * height / 4), v = new Uint8Array(width * height / 4);
    for (let i = 0; i < width * height; ++i)
      y[i] = Math.round(16 + 0.257 * rgb[4 * i] + 0.504 * rgb[4 * i + 1] + 0.098 * rgb[4 * i + 2]);
    for (let row = 0; row < height / 2; ++row)
      for (let col = 0; col < width / 2; ++col) {
        let r = 0, g = 0, b = 0;
        for (const [dy, dx] of [[0, 0], [0, 1], [1, 0], [1, 1]]) {
          const i = 4 * ((2 * row + dy) * width + 2 * col + dx);
          r += rgb[i] / 4, g += rgb[i + 1] / 4, b += rgb[i + 2] / 4;
        }
        u[row * width / 2 + col] = Math.round(128 - 0.148 * r - 0.291 * g + 0.439 * b);
        v[row * width / 2 + col] = Math.round(128 + 0.439 * r - 0.368 * g - 0.071 * b);
      }
    const text = (a) => { let s = ''; for (const c of a) s += String.fromCharCode(c); return btoa(s); };
    return { width, height, planes: [y, u, v].map(text) };
  }, readFileSync(png).toString('base64'));
  await page.close();
  const head = Buffer.from(`YUV4MPEG2 W${width} H${height} F15:1 Ip A1:1 C420jpeg\nFRAME\n`);
  return Buffer.concat([head, ...planes.map((p) => Buffer.from(p, 'base64'))]);
}

test('the front camera finds the face where the native build does; turning away stops it', async (t) => {
  try {
    execFileSync(join(root, 'scripts/fetch-test-pictures.sh'), [pictures], { stdio: 'ignore' });
  } catch {
    t.skip('cannot fetch the test photograph (python3-skimage)');
    return;
  }
  const picture = join(pictures, 'astronaut.png');
  assert.ok(existsSync(native), `no native brindle at ${native}`);
  writeFileSync(join(scratch, 'face.bas'), ['FACERECOGNIZER ON', 'I = 0',
    'WHILE IsFaceOnScreen = 0 AND I < 500', 'SLEEP 0.02', 'I = I + 1', 'WEND',
    'PRINT IsFaceOnScreen; " "; FaceX; " "; FaceY', ''].join('\n'));
  const out = execFileSync(native, ['run', join(scratch, 'face.bas'), '--documents', scratch, '--camera', picture]).toString();
  const want = out.match(/^1 (\S+) (\S+)$/m);
  assert.ok(want, `the native build finds no face: ${out}`);

  writeFileSync(join(scratch, 'face.y4m'), await y4mOf(picture));
  const camera = await chromium.launch({ executablePath, args: ['--no-sandbox', '--use-fake-device-for-media-stream',
    '--use-fake-ui-for-media-stream', `--use-file-for-fake-video-capture=${join(scratch, 'face.y4m')}`] });
  try {
    const context = await camera.newContext({ ...kPhone, permissions: ['camera'] });
    const { page, errors } = await openPage(context, origin);
    const cdp = await context.newCDPSession(page);
    await runProgram(page, ['PRINT "camera "; CanRecognizeFace; " "; IsFaceOnScreen', 'FACERECOGNIZER ON', 'I = 0',
      'WHILE IsFaceOnScreen = 0 AND I < 600', 'SLEEP 0.05', 'I = I + 1', 'WEND',
      'W = ScreenWidth', 'H = ScreenHeight', 'COLOR 0, 255, 120',
      'CIRCLE FaceX * W, FaceY * H, W / 8', 'COLOR 0, 0, 0', 'CIRCLE FaceX * W, FaceY * H, W / 8 - 6',
      'PRINT "face "; IsFaceOnScreen; " "; FaceX; " "; FaceY',
      'WHILE IsFaceOnScreen = 1', 'SLEEP 0.05', 'WEND',
      'PRINT "stopped "; IsFaceOnScreen', 'WHILE IsLandscape = 1', 'SLEEP 0.05', 'WEND',
      'FACERECOGNIZER ON', 'WHILE IsFaceOnScreen = 0', 'SLEEP 0.05', 'WEND', 'PRINT "again"', 'SLEEP 0.3']);
    let m = await waitForText(page, /^camera (\S+) (\S+)$/);
    assert.deepEqual([m[1], m[2]], ['1', '0']);
    m = await waitForText(page, /^face (\S+) (\S+) (\S+)$/, 40000);
    assert.equal(m[1], '1');
    console.log(`face at ${m[2]}, ${m[3]} in the page; ${want[1]}, ${want[2]} natively`);
    assert.ok(Math.abs(m[2] - want[1]) <= 0.02 && Math.abs(m[3] - want[2]) <= 0.02,
      `FaceX/FaceY ${m[2]}, ${m[3]} against the native ${want[1]}, ${want[2]}`);
    assert.equal(await page.locator('video').count(), 1, 'the camera is on');
    await page.screenshot({ path: '/tmp/webdevices-face.png' });

    // Turned to landscape: the recognizer stops with the alert, and the camera is let go.
    await turn(cdp, true);
    await page.waitForSelector('#alert[open]');
    assert.equal(await page.textContent('#alert-title'), 'Face Recognizer Error');
    assert.equal(await page.textContent('#alert-message'),
      'Device orientation has changed -- camera is no longer on top. Aborting face recognition.');
    assert.equal(await page.textContent('#alert-buttons'), 'Dismiss');
    await waitForText(page, /^stopped 0/);
    assert.equal(await page.locator('video').count(), 0, 'the camera is released');
    // (Playwright's own screenshot would put its portrait viewport back.)
    const shot = await cdp.send('Page.captureScreenshot', { format: 'png' });
    writeFileSync('/tmp/webdevices-face-turned.png', Buffer.from(shot.data, 'base64'));
    await page.click('#alert-buttons button');
    // Back in portrait it starts again, and the end of the run releases the camera.
    await turn(cdp, false);
    await waitForText(page, /^again$/, 20000);
    await waitForText(page, /^OK$/);
    await page.waitForFunction(() => document.querySelectorAll('video').length === 0, null, { timeout: 5000 });
    assert.deepEqual(errors, []);
    await context.close();
  } finally {
    await camera.close();
  }
});
