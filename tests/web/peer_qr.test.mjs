// Pairing by QR codes as two phones do it, through chromium's fake camera: the camera shows a
// y4m file that is read when a capture starts, so the test writes each device's code into it
// before the other device starts scanning. Then a few messages each way, and the peer leaving.
// Usage: node --test peer_qr.test.mjs (BRINDLE_SITE, CHROMIUM). Screenshots: /tmp/webpeer-shots/.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { serveSite } from './static_server.mjs';
import { kPhone, launchChromium, openPage, pairingCandidates, runProgram, sitePath, waitForText } from './peer_pages.mjs';

const shots = '/tmp/webpeer-shots';
mkdirSync(shots, { recursive: true });
const scratch = mkdtempSync(join(tmpdir(), 'webpeer-'));
const camera = join(scratch, 'camera.y4m');
const [kWidth, kHeight] = [640, 480];
let server, origin, browser;

// What the fake camera films: the code on the page's canvas, on white, as one YUV 4:2:0 frame.
async function film(page) {
  const gray = await page.evaluate(([w, h]) => {
    const frame = document.createElement('canvas');
    frame.width = w, frame.height = h;
    const context = frame.getContext('2d');
    context.fillStyle = '#fff';
    context.fillRect(0, 0, w, h);
    const side = Math.round(h * 0.8);
    context.imageSmoothingEnabled = false;
    context.drawImage(document.getElementById('peer-qr'), (w - side) / 2, (h - side) / 2, side, side);
    const rgba = context.getImageData(0, 0, w, h).data;
    return Array.from({ length: w * h }, (_, i) => rgba[4 * i]);
  }, [kWidth, kHeight]);
  const chroma = Buffer.alloc((kWidth / 2) * (kHeight / 2) * 2, 128);
  writeFileSync(camera, Buffer.concat([Buffer.from(`YUV4MPEG2 W${kWidth} H${kHeight} F30:1 Ip A1:1 C420jpeg\nFRAME\n`),
    Buffer.from(gray), chroma]));
}

before(async () => {
  ({ server, origin } = await serveSite(sitePath));
  // An empty picture until the first code is filmed.
  writeFileSync(camera, Buffer.concat([Buffer.from(`YUV4MPEG2 W${kWidth} H${kHeight} F30:1 Ip A1:1 C420jpeg\nFRAME\n`),
    Buffer.alloc(kWidth * kHeight, 235), Buffer.alloc(kWidth * kHeight / 2, 128)]));
  browser = await launchChromium(['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream',
    `--use-file-for-fake-video-capture=${camera}`]);
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(scratch, { recursive: true, force: true });
});

async function phone() {
  const context = await browser.newContext(kPhone);
  await context.grantPermissions(['camera']);
  return openPage(context, origin + '?peer=loopback');
}

// Whether the picker shows the camera's picture (it goes when the camera is released).
const filming = (page) => page.evaluate(() => document.querySelector('#peer-camera video') !== null);

test('one page scans the other\'s code, the other scans the answer, and they talk', async () => {
  const a = await phone(), b = await phone();
  await runProgram(a.page, ['OPEN "wifi" AS #1', 'PRINT "connected "; IsWifiConnected', 'PRINT #1, "hello"',
    'INPUT #1, M$', 'PRINT "got "; M$', 'CLOSE #1', 'PRINT "closed"']);
  await a.page.waitForSelector('#peer[open]');
  await a.page.screenshot({ path: `${shots}/qr-picker.png` });
  await a.page.tap('#peer-show');
  const offer = await a.page.waitForFunction(() => document.getElementById('peer-code').value).then((h) => h.jsonValue());
  const version = await a.page.getAttribute('#peer-qr', 'data-version');
  console.log(`QR code: ${offer.length} characters, version ${version}`);
  await a.page.screenshot({ path: `${shots}/qr-offer.png` });
  await film(a.page);

  await runProgram(b.page, ['OPEN "wifi" AS #1', 'PRINT "connected "; IsWifiConnected', 'INPUT #1, M$',
    'PRINT "got "; M$', 'PRINT #1, "hi"', 'WHILE IsWifiConnected = 1', 'WEND', 'PRINT "peer gone"']);
  await b.page.waitForSelector('#peer[open]');
  await b.page.tap('#peer-scan');
  // The camera reads the offer; the answer shows, and the camera is released.
  const answer = await b.page.waitForFunction(() => document.getElementById('peer-code').value, null, { timeout: 20000 })
    .then((h) => h.jsonValue());
  await b.page.screenshot({ path: `${shots}/qr-answer.png` });
  assert.equal(await filming(b.page), false, 'the camera is released once the code is read');
  for (const text of [offer, answer])
    for (const address of await pairingCandidates(a.page, text)) assert.match(address, /^127\./);

  await film(b.page);
  await a.page.tap('#peer-scan');
  await a.page.waitForFunction(() => document.querySelector('#peer-camera video')?.videoWidth > 0);
  await a.page.screenshot({ path: `${shots}/qr-scan-answer.png` });
  await waitForText(a.page, /^got hi$/, 20000);
  await waitForText(b.page, /^got hello$/);
  assert.equal(await filming(a.page), false);
  await waitForText(a.page, /^closed$/);
  // A closed its end: B's link goes down and its program goes on.
  await waitForText(b.page, /^peer gone$/);
  await b.page.screenshot({ path: `${shots}/qr-chat-b.png` });
  assert.deepEqual([...a.errors, ...b.errors], []);
});
