// The site's program store at a phone's size (360x740, touch, device scale 3): the Load and Save
// panels, the Data Files tab (with photos and screenshots), and COPY / PASTE through the browser's
// clipboard.
// Usage: node --test files.test.mjs (BRINDLE_SITE: the site folder; screenshots in /tmp/webfiles-*.png).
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

// A phone whose page may read and write the clipboard, as a person allows it.
async function phone() {
  const context = await browser.newContext(kPhone);
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
  return { context, ...(await openPage(context, origin)) };
}

const editorText = (page) => page.evaluate(() => window.brindleEditorText());

async function runProgram(page, text) {
  await pasteProgram(page, text);
  await page.tap('#run');
  await waitForText(page, 'OK\n');
}

const slotButtons = (page) => page.$$eval('dialog.slot-panel .slots button',
  (bs) => bs.map((b) => ({ title: b.textContent, enabled: !b.disabled })));

// Saves the clipboard's contents (or a screenshot) in the open Save As panel, typing the name.
async function saveAs(page, heading, name) {
  await page.waitForSelector('dialog.save-as[open]');
  assert.equal(await page.textContent('dialog.save-as h2'), heading);
  assert.equal(await page.isDisabled('dialog.save-as .save'), true, 'Save waits for a name');
  await page.keyboard.type(name, { delay: 150 });
  await page.tap('dialog.save-as .save');
}

const listed = (page) => page.$$eval('#tab-files .files li', (rows) => rows.map((r) => r.textContent));
const selectedFile = (page) => page.textContent('#tab-files .files li[aria-selected="true"]').catch(() => null);

async function viewCaption(page, name) {
  await page.tap(`#tab-files .files li >> text="${name}"`);
  await page.tap('#tab-files button:has-text("View")');
  await page.waitForSelector('dialog.viewer[open]');
  await page.waitForTimeout(400);  // it fades in
  return page.textContent('dialog.viewer .caption');
}

test('the load panel lists the samples; a loaded one can be undone; a save names its slot', async () => {
  const { context, page, errors } = await phone();
  await page.tap('#tabs [data-tab="code"]');
  const before = await editorText(page);
  // Nothing stored yet: the load panel opens on the samples, every one loadable.
  await page.tap('#load');
  assert.equal(await page.textContent('dialog.slot-panel h2'), 'LOAD CODE');
  assert.equal(await page.textContent('.segments button.selected'), 'Samples');
  const samples = await slotButtons(page);
  assert.ok(samples.length > 3 && samples.every((s) => s.enabled), JSON.stringify(samples));
  await page.screenshot({ path: '/tmp/webfiles-load.png' });
  // The user's slots: all 99, none loadable yet.
  await page.tap('.segments button:has-text("User Code")');
  const user = await slotButtons(page);
  assert.equal(user.length, 99);
  assert.deepEqual(user[6], { title: 'Code Slot 7', enabled: false });
  await page.tap('.segments button:has-text("Samples")');
  await page.tap(`dialog.slot-panel .slots button >> nth=2`);
  await page.waitForSelector('dialog.slot-panel', { state: 'detached' });
  const loaded = await editorText(page);
  assert.notEqual(loaded, before);
  assert.deepEqual(await page.evaluate(() => window.brindleEditorCursor()), { line: 0, column: 0 });
  // On a phone Undo and Redo are in the toolbar's » menu.
  await page.tap('#tab-code .bar .more');
  await page.tap('.bar-menu [data-for="undo"]');
  assert.equal(await editorText(page), before);
  await page.tap('#tab-code .bar .more');
  await page.tap('.bar-menu [data-for="redo"]');
  assert.equal(await editorText(page), loaded);

  // Saved in slot 7 under a typed title: the save panel proposes no name for an unnamed slot.
  await page.click('#editor .cm-content');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('PRINT "SEVEN"', { delay: 150 });
  await page.tap('#save');
  assert.equal(await page.textContent('dialog.slot-panel h2'), 'SAVE CODE');
  assert.equal(await page.isVisible('.segments'), false);
  await page.screenshot({ path: '/tmp/webfiles-save.png' });
  await page.tap('dialog.slot-panel .slots button >> nth=6');
  assert.equal(await page.inputValue('dialog.save-as input'), '');
  await page.keyboard.type('Games', { delay: 150 });
  await page.screenshot({ path: '/tmp/webfiles-save-as.png' });
  await page.keyboard.press('Enter');
  await page.waitForSelector('dialog.save-as', { state: 'detached' });

  // The slot now has its title (proposed again when saving over it) and loads back.
  await page.tap('#save');
  assert.deepEqual((await slotButtons(page))[6], { title: 'Games', enabled: true });
  await page.tap('dialog.slot-panel .slots button >> nth=6');
  assert.equal(await page.inputValue('dialog.save-as input'), 'Games');
  await page.tap('dialog.save-as .cancel');
  await page.click('#editor .cm-content');
  await page.keyboard.press('Control+A');
  await page.keyboard.insertText('PRINT "OTHER"');
  await page.tap('#load');
  assert.equal(await page.textContent('.segments button.selected'), 'User Code');
  const titles = await slotButtons(page);
  assert.deepEqual([titles[6], titles[7]], [{ title: 'Games', enabled: true }, { title: 'Code Slot 8', enabled: false }]);
  await page.tap('dialog.slot-panel .slots button >> nth=6');
  assert.equal((await editorText(page)).trimEnd(), 'PRINT "SEVEN"');
  // The same titles after a reload: the index was stored.
  await page.waitForTimeout(500);
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]');
  await page.tap('#tabs [data-tab="code"]');
  await page.tap('#load');
  assert.deepEqual((await slotButtons(page))[6], { title: 'Games', enabled: true });
  assert.deepEqual(errors, []);
  await context.close();
});

test('a program\'s data files are listed, viewed, kept over a reload and deleted after asking', async () => {
  const { context, page, errors } = await phone();
  await runProgram(page, ['OPEN "notes" FOR OUTPUT AS #1', 'PRINT #1, "first line"', 'CLOSE #1',
    'OPEN "B:log" FOR OUTPUT AS #2', 'PRINT #2, "on B"', 'CLOSE #2',
    'OPEN "scores.txt" FOR OUTPUT AS #3', 'PRINT #3, 42', 'CLOSE #3'].join('\n'));
  await typeAtPrompt(page, 'SAVE "x"');
  await waitForText(page, 'SAVE "x"\nOK\n');
  await page.waitForTimeout(500);  // the documents reach the browser's storage
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]');
  await page.tap('#tabs [data-tab="files"]');
  // Drive B's file and the program are not data files of this tab.
  assert.deepEqual(await listed(page), ['notes', 'scores.txt']);
  assert.equal(await page.textContent('#tab-files .count'), 'There are 2 data files in total');
  assert.equal(await page.isDisabled('#tab-files button:has-text("View")'), true);
  await page.screenshot({ path: '/tmp/webfiles-data-files.png' });
  assert.equal(await viewCaption(page, 'notes'), 'notes: 11 bytes');
  assert.equal(await page.textContent('dialog.viewer .text'), 'first line\n');
  await page.screenshot({ path: '/tmp/webfiles-view-text.png' });
  await page.tap('dialog.viewer .close');

  await page.tap('#tab-files button:has-text("Delete")');
  assert.equal(await page.textContent('#alert-title'), 'Delete "notes"?');
  assert.equal(await page.textContent('#alert-message'), 'Please Confirm');
  await page.screenshot({ path: '/tmp/webfiles-delete.png' });
  await page.tap('#alert-buttons button:has-text("Cancel")');
  await page.waitForSelector('#alert', { state: 'hidden' });
  assert.deepEqual(await listed(page), ['notes', 'scores.txt']);
  await page.tap('#tab-files button:has-text("Delete")');
  await page.tap('#alert-buttons button:has-text("Delete")');
  await page.waitForFunction(() => document.querySelectorAll('#tab-files .files li').length === 1);
  assert.deepEqual(await listed(page), ['scores.txt']);
  assert.equal(await page.isDisabled('#tab-files button:has-text("Delete")'), true);
  // The program sees it gone too.
  await page.tap('#tabs [data-tab="output"]');
  await typeAtPrompt(page, 'DIR');
  await waitForText(page, 'DIR\nscores.txt\nx.bas\nOK\n');
  assert.deepEqual(errors, []);
  await context.close();
});

test('text and pictures from the clipboard, a photo and a screenshot become data files', async () => {
  const { context, page, errors } = await phone();
  await page.evaluate(() => navigator.clipboard.writeText('hi'));
  await page.tap('#tabs [data-tab="files"]');
  await page.waitForFunction(() => document.querySelector('#tab-files .clipboard').textContent.includes('Text'));
  assert.equal(await page.textContent('#tab-files .clipboard'), 'There is Text in Clipboard: 2 characters');
  await page.tap('#tab-files button:has-text("Paste")');
  // A program's name is refused, and the panel stays to take another.
  await saveAs(page, 'Save Data File As:', 'x.bas');
  assert.equal(await page.textContent('dialog.save-as .error'), 'Names ending in .bas are kept for programs.');
  await page.fill('dialog.save-as input', '');
  await page.keyboard.type('greeting', { delay: 150 });
  await page.keyboard.press('Enter');
  await page.waitForSelector('dialog.save-as', { state: 'detached' });
  assert.equal(await selectedFile(page), 'greeting');
  assert.equal(await viewCaption(page, 'greeting'), 'greeting: 3 bytes');
  await page.tap('dialog.viewer .close');

  // COPY GFX puts the graphics layer on the clipboard as a picture.
  await runProgram(page, 'COLOR 255, 0, 0\nRECT 0, 0, 50, 50');
  // The layer is the screen's size in points (no RETINA).
  const { width, height } = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
  await typeAtPrompt(page, 'COPY GFX');
  await waitForText(page, 'COPY GFX\nOK\n');
  await page.tap('#tabs [data-tab="files"]');
  await page.waitForFunction(() => document.querySelector('#tab-files .clipboard').textContent.includes('Image'));
  assert.equal(await page.textContent('#tab-files .clipboard'), 'There is Image in Clipboard');
  await page.tap('#tab-files button:has-text("Paste")');
  await saveAs(page, 'Save Data File As:', 'pic');
  await page.waitForSelector('dialog.save-as', { state: 'detached' });
  const caption = await viewCaption(page, 'pic');
  assert.match(caption, new RegExp(`^pic: ${Math.floor(width)}x${Math.floor(height)} pixels; \\d+\\.\\d\\d MB\\.$`));
  await page.screenshot({ path: '/tmp/webfiles-view-picture.png' });
  await page.tap('dialog.viewer .close');

  // A photo of the device (here a JPEG) is stored as PNG; a file that is no picture is refused.
  const jpeg = await page.screenshot({ type: 'jpeg', clip: { x: 0, y: 0, width: 100, height: 50 }, scale: 'css' });
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.tap('#tab-files button:has-text("Photo")')]);
  await chooser.setFiles({ name: 'photo.jpg', mimeType: 'image/jpeg', buffer: jpeg });
  await saveAs(page, 'Save Data File As:', 'photo');
  await page.waitForSelector('dialog.save-as', { state: 'detached' });
  assert.match(await viewCaption(page, 'photo'), /^photo: 100x50 pixels; 0\.\d\d MB\.$/);
  await page.tap('dialog.viewer .close');
  const [refused] = await Promise.all([page.waitForEvent('filechooser'), page.tap('#tab-files button:has-text("Photo")')]);
  await refused.setFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('not a picture') });
  await page.waitForSelector('#tab-files .error:not([hidden])');
  assert.equal(await page.textContent('#tab-files .error'), 'notes.txt could not be read as a picture.');
  assert.equal(await page.isVisible('dialog.save-as'), false);

  // The screenshot button offers the screen as a data file and shows it in this tab.
  await page.tap('#tabs [data-tab="output"]');
  await page.tap('#shot');
  await saveAs(page, 'Save Screenshot As:', 'shot');
  await page.waitForSelector('#tab-files:not([hidden])');
  assert.equal(await selectedFile(page), 'shot');
  assert.match(await viewCaption(page, 'shot'), /^shot: 360x\d+ pixels; /);
  await page.tap('dialog.viewer .close');
  await page.waitForFunction(() => document.querySelector('#tab-files .clipboard').textContent.includes('Image'));
  await page.screenshot({ path: '/tmp/webfiles-data-files-shot.png' });
  assert.deepEqual(errors, []);
  await context.close();
});

test('COPY and COPY TTY fill the browser\'s clipboard; PASTE reads it', async () => {
  const { context, page, errors } = await phone();
  await typeAtPrompt(page, 'PRINT "ABC"');
  await waitForText(page, 'ABC\nOK\n');
  await typeAtPrompt(page, 'COPY');
  await waitForText(page, 'COPY\nOK\n');
  assert.match(await page.evaluate(() => navigator.clipboard.readText()), /\nABC\nOK\nCOPY\n$/);
  await typeAtPrompt(page, 'COPY TTY');
  await waitForText(page, 'COPY TTY\nOK\n');
  assert.match(await page.evaluate(() => navigator.clipboard.readText()), /\nCOPY TTY\n$/);
  await page.evaluate(() => navigator.clipboard.writeText('IF A THEN 100\nPRINT 42'));
  await typeAtPrompt(page, 'PASTE');
  await waitForText(page, 'Pasted 4 commands.\n');
  await page.tap('#tabs [data-tab="code"]');
  assert.equal((await editorText(page)).trimEnd(), 'IF A THEN\n    GOTO 100\nEND IF\nPRINT 42');
  assert.deepEqual(errors, []);
  await context.close();
});
