// The peer link between two phones' pages: a program on each opens the link, the picker pairs
// them (the pasted texts here; the QR codes through a fake camera in peer_qr.test.mjs), and the
// programs chat a thousand messages each way, none lost or reordered. The link stays on this
// machine: the pages offer only 127.0.0.0/8 candidates (?peer=loopback), which is checked.
// Usage: node --test peer.test.mjs (BRINDLE_SITE, CHROMIUM). Screenshots: /tmp/webpeer-shots/.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { serveSite } from './static_server.mjs';
import { bulkProgram, chatProgram, kPhone, launchChromium, openPage, pairingCandidates, runProgram, sitePath, terminal, waitForText }
  from './peer_pages.mjs';

const shots = '/tmp/webpeer-shots';
mkdirSync(shots, { recursive: true });
let server, origin, browser;
// Big messages each way after the chat: 15 MB, more than a channel holds at once.
const kBulk = 1500;

before(async () => {
  ({ server, origin } = await serveSite(sitePath));
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function phone() {
  const context = await browser.newContext(kPhone);
  // Local addresses are offered only to a page that may use the camera (else one masked name).
  await context.grantPermissions(['camera']);
  return openPage(context, origin + '?peer=loopback');
}

test('two pages pair by pasted codes and chat 1,000 messages each way in order', async () => {
  const a = await phone(), b = await phone();
  await runProgram(a.page, [...chatProgram('A', 'B', 1000), ...bulkProgram(kBulk)]);
  await a.page.waitForSelector('#peer[open]');
  await a.page.tap('#peer-show');
  const offer = await a.page.waitForFunction(() => document.getElementById('peer-code').value).then((h) => h.jsonValue());
  await a.page.screenshot({ path: `${shots}/paste-offer.png` });

  await runProgram(b.page, [...chatProgram('B', 'A', 1000), ...bulkProgram(kBulk)]);
  await b.page.waitForSelector('#peer[open]');
  // Something else first: refused, and the picker stays.
  await b.page.fill('#peer-paste', 'HELLO WORLD');
  await b.page.tap('#peer-use');
  assert.equal(await b.page.textContent('#peer-status'), 'That is not a pairing code.');
  await b.page.fill('#peer-paste', offer);
  await b.page.tap('#peer-use');
  const answer = await b.page.waitForFunction(() => document.getElementById('peer-code').value).then((h) => h.jsonValue());
  await b.page.screenshot({ path: `${shots}/paste-answer.png` });

  for (const [what, text] of [['offer', offer], ['answer', answer]]) {
    const addresses = await pairingCandidates(a.page, text);
    assert.ok(addresses.length > 0, `no candidate in the ${what}`);
    for (const address of addresses) assert.match(address, /^127\./, `the ${what} offers ${address}`);
  }
  console.log(`pairing text: offer ${offer.length} characters, answer ${answer.length}`);

  await a.page.fill('#peer-paste', answer);
  const start = Date.now();
  await a.page.tap('#peer-use');
  await waitForText(a.page, /^connected 1$/);
  await waitForText(b.page, /^connected 1$/);
  await a.page.waitForTimeout(300);
  await a.page.screenshot({ path: `${shots}/chat-a.png` });
  await b.page.screenshot({ path: `${shots}/chat-b.png` });
  const doneA = await waitForText(a.page, /^received (\d+) bad (\d+) first bad (.*)$/, 120000);
  const doneB = await waitForText(b.page, /^received (\d+) bad (\d+) first bad (.*)$/, 120000);
  const seconds = (Date.now() - start) / 1000;
  console.log(`chat: 2000 messages in ${seconds.toFixed(1)} s, ${(2000 / seconds).toFixed(0)} messages/s`);
  assert.deepEqual([doneA[1], doneA[2]], ['1000', '0'], doneA[0]);
  assert.deepEqual([doneB[1], doneB[2]], ['1000', '0'], doneB[0]);
  const bulkStart = Date.now();
  for (const side of [a, b]) {
    const bulk = await waitForText(side.page, /^bulk (\d+) bad (\d+) sent (\d+) of (\d+)$/, 120000);
    assert.deepEqual(bulk.slice(1), [String(kBulk), '0', String(kBulk), '10240'], bulk[0]);
  }
  const bulkSeconds = (Date.now() - bulkStart) / 1000;
  console.log(`bulk: ${2 * kBulk} messages of 10240 bytes in ${bulkSeconds.toFixed(1)} s`);
  await waitForText(a.page, /^OK$/);
  await waitForText(b.page, /^OK$/);
  await a.page.screenshot({ path: `${shots}/chat-done-a.png` });
  assert.equal(await a.page.isVisible('#peer'), false);
  assert.deepEqual([...a.errors, ...b.errors], []);
});

test('cancelling the picker lets the program go on unconnected', async () => {
  const { page, errors } = await phone();
  await runProgram(page, ['OPEN "wifi" AS #1', 'PRINT "connected "; IsWifiConnected', 'PRINT #1, "nobody"',
    'INPUT #1, A$', 'PRINT "read ["; A$; "]"']);
  await page.waitForSelector('#peer[open]');
  await page.tap('#peer-cancel');
  await waitForText(page, /^connected 0$/);
  await waitForText(page, /^read \[\]$/);
  assert.equal(await page.isVisible('#peer'), false);
  assert.match(await terminal(page), /OK/);
  assert.deepEqual(errors, []);
});

test('OPEN "wifi" typed at the console waits for the picker before its OK and the next prompt', async () => {
  const { page, errors } = await phone();
  await page.tap('#tabs [data-tab="output"]');
  await page.waitForSelector('#field:not([hidden])');
  await page.focus('#field');
  await page.keyboard.type('OPEN "wifi" AS #1', { delay: 150 });
  await page.keyboard.press('Enter');
  await page.waitForSelector('#peer[open]');
  await page.waitForTimeout(300);
  assert.equal(await page.isVisible('#field'), false);
  assert.match(await terminal(page), /OPEN "wifi" AS #1\n$/);
  await page.screenshot({ path: `${shots}/console-picker.png` });
  await page.tap('#peer-cancel');
  await page.waitForSelector('#field:not([hidden])');
  await waitForText(page, /^OPEN "wifi" AS #1\nOK$/);
  await page.focus('#field');
  await page.keyboard.type('PRINT "link "; IsWifiConnected');
  await page.keyboard.press('Enter');
  await waitForText(page, /^link 0\nOK$/);
  await page.screenshot({ path: `${shots}/console-cancelled.png` });
  assert.deepEqual(errors, []);
});
