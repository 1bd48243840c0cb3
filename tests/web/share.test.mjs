// Sharing at a phone's size (360x740, touch, device scale 3): a screenshot saved as a data file
// and offered to the share sheet (or downloaded), EMAIL through the share sheet or a mailto: link,
// a picture data file e-mailed without a share sheet, AIRPRINT through the browser's print, and
// the Code tab fitting the phone (the toolbar's » menu, wrapped lines, help at the phone's width).
// Usage: node --test share.test.mjs (BRINDLE_SITE: the site folder).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { kPhone, openPage, pasteProgram, typeAtPrompt, waitForText } from './page_helpers.mjs';
import { startSite } from './site_server.mjs';

let site, origin, browser;

before(async () => {
  site = await startSite();
  ({ origin, browser } = site);
});

after(async () => {
  await site?.close();
});

// A phone; with share, a share sheet that records what it was given (else the browser has none).
async function phone({ share }) {
  const context = await browser.newContext({ ...kPhone, acceptDownloads: true });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
  await context.addInitScript((withShare) => {
    window.shared = [];
    if (!withShare) {
      delete Navigator.prototype.share;
      delete Navigator.prototype.canShare;
      return;
    }
    Navigator.prototype.canShare = () => true;
    Navigator.prototype.share = async (data) => {
      const files = await Promise.all((data.files ?? []).map(async (f) =>
        ({ name: f.name, type: f.type, bytes: [...new Uint8Array(await f.arrayBuffer())] })));
      window.shared.push({ title: data.title, text: data.text, files });
    };
  }, share);
  // A mailto: link is followed by the mail application, not the page: the tests read its address.
  await context.addInitScript(() => {
    window.mailto = [];
    document.addEventListener('click', (e) => {
      const link = e.target.closest?.('a[href^="mailto:"]');
      if (!link) return;
      window.mailto.push(link.href);
      e.preventDefault();
    }, true);
  });
  return { context, ...(await openPage(context, origin)) };
}

// Width and height from a PNG's header.
function pngSize(bytes) {
  const b = Buffer.from(bytes);
  assert.equal(b.subarray(1, 4).toString(), 'PNG');
  return [b.readUInt32BE(16), b.readUInt32BE(20)];
}

async function screenshotNamed(page, name) {
  await page.tap('#tabs [data-tab="output"]');
  await page.tap('#shot');
  await page.waitForSelector('dialog.save-as[open]');
  assert.equal(await page.textContent('dialog.save-as h2'), 'Save Screenshot As:');
  await page.keyboard.type(name, { delay: 150 });
  await page.tap('dialog.save-as .save');
  await page.waitForSelector('#tab-files:not([hidden])');
}

test('a screenshot is a data file at the screen\'s size in points, then goes to the share sheet', async () => {
  const { context, page, errors } = await phone({ share: true });
  await typeAtPrompt(page, 'PRINT "SHARED"');
  await waitForText(page, 'SHARED\nOK\n');
  await screenshotNamed(page, 'my.shot');
  await page.waitForFunction(() => window.shared.length === 1);
  const [sent] = await page.evaluate(() => window.shared);
  assert.equal(sent.title, 'my.shot');
  assert.equal(sent.files.length, 1);
  assert.deepEqual([sent.files[0].name, sent.files[0].type], ['my.png', 'image/png']);
  // As natively: the layer's own pixels (points at RETINA OFF), not the page's device pixels.
  const [width, height] = pngSize(sent.files[0].bytes);
  assert.equal(width, 360);
  assert.ok(height > 500 && height < 740, `height ${height}`);
  // The data file holds the same PNG.
  await page.tap('#tab-files .files li >> text="my.shot"');
  await page.tap('#tab-files button:has-text("View")');
  await page.waitForSelector('dialog.viewer[open]');
  assert.match(await page.textContent('dialog.viewer .caption'), new RegExp(`^my\\.shot: 360x${height} pixels; `));
  await page.tap('dialog.viewer .close');

  // Email of a picture data file: the share sheet gets it as NAME.png with the credit line.
  await page.tap('#tab-files button:has-text("Email")');
  await page.waitForFunction(() => window.shared.length === 2);
  const mailed = (await page.evaluate(() => window.shared))[1];
  assert.equal(mailed.title, 'my.png');
  assert.equal(mailed.text, 'A picture made with Brindle, the BASIC programming environment.');
  assert.deepEqual(mailed.files[0].bytes, sent.files[0].bytes);

  // EMAIL of the program: the listing as the text (the editor's last, empty line is a command
  // too), "Basic Code" as the title.
  await pasteProgram(page, 'FOR I = 1 TO 2\nPRINT I\nNEXT I');
  await page.tap('#tabs [data-tab="output"]');
  await typeAtPrompt(page, 'EMAIL');
  await page.waitForFunction(() => window.shared.length === 3);
  const program = (await page.evaluate(() => window.shared))[2];
  assert.deepEqual([program.title, program.text, program.files.length], ['Basic Code', 'FOR I = 1 TO 2\n    PRINT I\nNEXT I\n\n', 0]);
  assert.deepEqual(await page.evaluate(() => window.mailto), []);
  assert.deepEqual(errors, []);
  await context.close();
});

test('without a share sheet: a mailto: link for EMAIL, downloads for pictures', async () => {
  const { context, page, errors } = await phone({ share: false });
  // A saved program by name: its listing, raw (not indented), with the characters a URL must
  // escape.
  await pasteProgram(page, 'PRINT "a&b=c?d #1 100%"\nIF X THEN\nPRINT "é"\nEND IF');
  await page.tap('#tabs [data-tab="output"]');
  await typeAtPrompt(page, 'SAVE "mailme"');
  await waitForText(page, 'SAVE "mailme"\nOK\n');
  await pasteProgram(page, 'PRINT "OTHER"');
  await page.tap('#tabs [data-tab="output"]');
  await typeAtPrompt(page, 'EMAIL "mailme"');
  await page.waitForFunction(() => window.mailto.length === 1);
  const url = new URL((await page.evaluate(() => window.mailto))[0]);
  assert.equal(url.protocol, 'mailto:');
  assert.equal(url.pathname, '', 'no recipient: the person fills it in');
  assert.equal(url.searchParams.get('subject'), 'Basic Code');
  assert.equal(url.searchParams.get('body'), 'PRINT "a&b=c?d #1 100%"\r\nIF X THEN\r\nPRINT "é"\r\nEND IF\r\n\r\n');
  // The editor's program is back after the named one was mailed.
  await page.tap('#tabs [data-tab="code"]');
  assert.equal((await page.evaluate(() => window.brindleEditorText())).trimEnd(), 'PRINT "OTHER"');

  // A screenshot is downloaded under its name with the extension png.
  const download = page.waitForEvent('download');
  await screenshotNamed(page, 'snap');
  assert.equal((await download).suggestedFilename(), 'snap.png');
  // Its Email cannot attach it to a mailto: link: downloaded again, the mail opened, and said so.
  const again = page.waitForEvent('download');
  await page.tap('#tab-files button:has-text("Email")');
  assert.equal((await again).suggestedFilename(), 'snap.png');
  await page.waitForFunction(() => window.mailto.length === 2);
  const mail = new URL((await page.evaluate(() => window.mailto))[1]);
  assert.equal(mail.searchParams.get('subject'), 'snap.png');
  assert.equal(await page.textContent('#tab-files .error'),
    'A mailto: link cannot carry a picture: snap.png was downloaded; attach it to the mail.');
  assert.deepEqual(errors, []);
  await context.close();
});

test('AIRPRINT prints the terminal\'s listing alone', async () => {
  const { context, page, errors } = await phone({ share: false });
  await page.evaluate(() => {
    window.printed = [];
    window.print = () => window.printed.push(document.getElementById('print-listing').textContent);
  });
  await typeAtPrompt(page, 'PRINT "TO PAPER"');
  await waitForText(page, 'TO PAPER\nOK\n');
  await typeAtPrompt(page, 'AIRPRINT');
  await page.waitForFunction(() => window.printed.length === 1);
  const listing = (await page.evaluate(() => window.printed))[0];
  assert.equal(listing, await page.evaluate(() => document.getElementById('print-listing').textContent));
  assert.match(listing, /\nTO PAPER\nOK\nAIRPRINT\n$/);
  // On paper the listing alone shows; on the screen it never does.
  assert.equal(await page.isVisible('#print-listing'), false);
  await page.emulateMedia({ media: 'print' });
  assert.equal(await page.isVisible('#print-listing'), true);
  assert.equal(await page.isVisible('main'), false);
  assert.equal(await page.isVisible('#tabs'), false);
  await page.emulateMedia({ media: 'screen' });
  assert.deepEqual(errors, []);
  await context.close();
});

test('the Code tab fits a phone: the toolbar with its » menu, wrapped lines, help', async () => {
  const { context, page, errors } = await phone({ share: false });
  await page.tap('#tabs [data-tab="code"]');
  const bar = await page.$eval('#tab-code .bar', (b) => ({ scroll: b.scrollWidth, width: b.clientWidth }));
  assert.ok(bar.scroll <= bar.width, JSON.stringify(bar));
  const shown = await page.$$eval('#tab-code .bar > button', (bs) => bs.filter((b) => b.offsetParent)
    .map((b) => ({ id: b.id, right: b.getBoundingClientRect().right })));
  assert.ok(shown.every((b) => b.right <= 360), JSON.stringify(shown));
  assert.ok(shown.some((b) => b.id === 'run'));
  await page.tap('#tab-code .bar .more');
  const items = await page.$$eval('.bar-menu button', (bs) => bs.map((b) => b.dataset.for));
  // Every button is either on the bar or in the menu, in the bar's order.
  const ids = await page.$$eval('#tab-code .bar > button:not(.more)', (bs) => bs.map((b) => b.id));
  assert.deepEqual([...shown.map((b) => b.id).filter((id) => id), ...items], ids);
  await page.screenshot({ path: '/tmp/webshare-menu.png' });
  // A menu item does what its button does: Undo takes the typing back; a tap elsewhere or Escape
  // closes the menu.
  await page.tap('.bar-menu [data-for="undo"]');
  assert.equal(await page.isVisible('.bar-menu'), false);
  await page.click('#editor .cm-content');
  await page.keyboard.press('Control+End');
  const before = await page.evaluate(() => window.brindleEditorText());
  await page.keyboard.type('X', { delay: 150 });
  await page.tap('#tab-code .bar .more');
  await page.tap('.bar-menu [data-for="undo"]');
  assert.equal(await page.evaluate(() => window.brindleEditorText()), before);
  await page.tap('#tab-code .bar .more');
  await page.tap('#editor .cm-content');
  assert.equal(await page.isVisible('.bar-menu'), false);
  await page.tap('#tab-code .bar .more');
  await page.keyboard.press('Escape');
  assert.equal(await page.isVisible('.bar-menu'), false);
  // A long line wraps: the starts of the lines stay in sight.
  await page.keyboard.insertText('\nPRINT "' + 'a long line '.repeat(10) + '"');
  assert.ok(await page.$eval('#editor .cm-scroller', (e) => e.scrollWidth <= e.clientWidth && e.scrollLeft === 0));
  // Help from the menu opens a page laid out at the phone's width.
  const [help] = await Promise.all([context.waitForEvent('page'), (async () => {
    await page.tap('#tab-code .bar .more');
    await page.tap('.bar-menu [data-for="help"]');
  })()]);
  await help.waitForLoadState();
  assert.equal(await help.evaluate(() => window.innerWidth), 360);
  await help.close();
  // Held sideways, everything fits and the menu goes.
  await page.setViewportSize({ width: 740, height: 360 });
  await page.waitForFunction(() => document.querySelector('#tab-code .bar .more').hidden);
  assert.equal(await page.isVisible('#recalibrate'), true);
  assert.deepEqual(errors, []);
  await context.close();
});
