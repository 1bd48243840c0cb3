// The documents archive and the offline site in headless chromium at a phone's size: a folder
// exported from the page imports into a desktop documents folder whose `brindle console` runs its
// programs; a desktop export imports into the page (clashes stored beside) and survives a reload;
// after one visit the site reloads and runs a program with no network, and it is installable.
// Usage: node --test documents.test.mjs (BRINDLE: the desktop brindle; BRINDLE_SITE: the site
// folder; screenshots in /tmp/webpanels-*.png).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { kPhone, openPage, pasteProgram, terminal, typeAtPrompt, waitForText } from './page_helpers.mjs';
import { serveSite } from './static_server.mjs';

const here = new URL('.', import.meta.url).pathname;
const site = process.env.BRINDLE_SITE ?? join(here, '../../build-web/site');
const brindle = process.env.BRINDLE ?? join(here, '../../build/app/brindle');
const require = createRequire(join(here, '../../web/package.json'));
const { chromium } = require('playwright-core');

let server, origin, browser, scratch;

before(async () => {
  assert.ok(existsSync(join(site, 'sw.js')), `no site in ${site}: make web`);
  assert.ok(existsSync(brindle), `no ${brindle}: build the brindle target`);
  scratch = mkdtempSync(join(tmpdir(), 'brindle-documents-'));
  ({ server, origin } = await serveSite(site));
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox'] });
});

after(async () => {
  await browser?.close();
  server?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

async function phone() {
  const context = await browser.newContext({ ...kPhone, acceptDownloads: true });
  return { context, ...(await openPage(context, origin)) };
}

// A line at the immediate prompt of the Output tab.
async function typeLine(page, line) {
  await page.tap('#tabs [data-tab="output"]');
  await typeAtPrompt(page, line);
}

// The whole program pasted into the editor, then Run.
async function runProgram(page, text) {
  await pasteProgram(page, text);
  await page.tap('#run');
}

const console_ = (documents, input) =>
  execFileSync(brindle, ['console', '--documents', documents], { input }).toString();

test('a folder exported in the browser imports on the desktop and its programs run there', async () => {
  const { context, page, errors } = await phone();
  await runProgram(page, 'OPEN "notes" FOR OUTPUT AS #1\nPRINT #1, "kept"\nCLOSE #1\nPRINT "FROM THE PHONE"');
  await waitForText(page, 'FROM THE PHONE\nOK\n');
  await typeLine(page, 'SAVE "moved"');
  await waitForText(page, 'SAVE "moved"\nOK\n');
  await page.tap('#tabs [data-tab="files"]');
  await page.screenshot({ path: '/tmp/webpanels-files-tab.png' });
  const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#export-documents')]);
  assert.equal(download.suggestedFilename(), 'brindle-documents.tar');
  const archive = join(scratch, 'phone.tar');
  await download.saveAs(archive);
  assert.deepEqual(errors, []);
  await context.close();

  const desktop = join(scratch, 'desktop');
  // The desktop already has a slot 100 of its own: the phone's goes beside it.
  console_(desktop, '10 PRINT "DESKTOP"\n');
  writeFileSync(join(desktop, '*^&A__code_slot_100.bas'), 'PRINT "DESKTOP SLOT"\0');
  const report = execFileSync(brindle, ['import', archive, '--documents', desktop]).toString();
  assert.match(report, /^A:moved\.bas: added$/m);
  assert.match(report, /^A:__code_slot_100\.bas: stored as A:__code_slot_1\.bas/m);
  assert.equal(readFileSync(join(desktop, '*^&A__code_slot_100.bas'), 'latin1'), 'PRINT "DESKTOP SLOT"\0');
  assert.match(console_(desktop, 'OPEN "notes" FOR INPUT AS #1\nINPUT #1, A$\nPRINT A$\n'), /^kept$/m);
  assert.match(console_(desktop, 'LOAD "moved"\nRUN\n'), /^FROM THE PHONE$/m);
});

test('a desktop export imports into the page and stays after a reload', async () => {
  const desktop = join(scratch, 'desktop2');
  console_(desktop, '10 PRINT "FROM THE DESKTOP"\nSAVE "desk"\n');
  const archive = join(scratch, 'desktop.tar');
  execFileSync(brindle, ['export', archive, '--documents', desktop]);

  const { context, page, errors } = await phone();
  await page.tap('#tabs [data-tab="files"]');
  await page.setInputFiles('#import-file', archive);
  await page.waitForSelector('dialog[open]');
  assert.equal(await page.textContent('#alert-title'), 'Imported');
  assert.match(await page.textContent('#alert-message'), /^1 added, /);
  await page.screenshot({ path: '/tmp/webpanels-import-alert.png' });
  await page.tap('dialog button');
  // Damaged archives are refused with the reason, and change nothing.
  writeFileSync(join(scratch, 'cut.tar'), readFileSync(archive).subarray(0, 1200));
  await page.setInputFiles('#import-file', join(scratch, 'cut.tar'));
  await page.waitForSelector('dialog[open]');
  assert.equal(await page.textContent('#alert-title'), 'Not an Archive of Documents');
  assert.equal(await page.textContent('#alert-message'), 'the archive is cut short; nothing was imported.');
  await page.tap('dialog button');
  await page.waitForTimeout(300);  // the documents reach the browser's storage
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]');
  await typeLine(page, 'LOAD "desk"');
  await waitForText(page, 'LOAD "desk"\nOK\n');
  await typeLine(page, 'RUN');
  await waitForText(page, 'FROM THE DESKTOP\nOK\n');
  assert.deepEqual(errors, []);
  await context.close();
});

test('after one visit the site starts and runs a program with no network', async () => {
  const { context, page, errors } = await phone();
  // The worker has cached the site and serves this page.
  await page.waitForFunction(() => navigator.serviceWorker?.controller, null, { timeout: 15000 });
  // Installable: the manifest and its icons are found, and the worker serves the site.
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  // (A test context is incognito, where nothing installs; every other reason must be absent.)
  assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
  await context.setOffline(true);
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]', { timeout: 15000 });
  assert.match(await terminal(page), /^Welcome to Larkspur Brindle! /);
  await page.screenshot({ path: '/tmp/webpanels-offline-banner.png' });
  await page.tap('#tabs [data-tab="code"]');
  await page.click('#editor .cm-content');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await page.keyboard.type('PRINT "NO NETWORK"', { delay: 150 });
  await page.tap('#run');
  await waitForText(page, 'NO NETWORK\nOK\n');
  // Drawn in the terminal's own face, which came from the cache too.
  assert.equal(await page.evaluate(() => document.fonts.check('16px "Roboto Slab"')), true);
  await page.screenshot({ path: '/tmp/webpanels-offline.png' });
  assert.deepEqual(errors, []);
  await context.close();
});
