// What the browser tests do to the page as a person would: a phone's viewport, the page opened
// and ready, the terminal read and waited on, lines typed at the prompt and programs entered.
import assert from 'node:assert/strict';

export const kPhone = { viewport: { width: 360, height: 740 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// A new page of context at url, ready for input; errors collects the page's uncaught errors.
export async function openPage(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 15000 });
  return { page, errors };
}

export const terminal = (page) => page.evaluate(() => window.brindleTerminalText());

// Waits until the terminal holds want: a text, or a pattern (matched line by line), whose match it
// returns.
export async function waitForText(page, want, timeout = 15000) {
  const pattern = want instanceof RegExp ? want.source : null;
  try {
    await page.waitForFunction(([p, t]) => {
      const text = window.brindleTerminalText();
      return p !== null ? new RegExp(p, 'm').test(text) : text.includes(t);
    }, [pattern, want instanceof RegExp ? null : want], { timeout });
  } catch {
    const shown = want instanceof RegExp ? String(want) : JSON.stringify(want);
    assert.fail(`no ${shown} on the terminal: ${JSON.stringify(await terminal(page))}`);
  }
  return pattern !== null ? (await terminal(page)).match(new RegExp(pattern, 'm')) : true;
}

// A line typed at the open prompt as a person types it, then Return.
export async function typeAtPrompt(page, line) {
  await page.waitForSelector('#field:not([hidden])');
  await page.keyboard.type(line, { delay: 150 });
  await page.keyboard.press('Enter');
}

// Replaces the editor's program: the first line typed key by key as a person would, the rest pasted.
export async function enterProgram(page, lines) {
  await page.tap('#tabs [data-tab="code"]');
  await page.click('#editor .cm-content');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await page.keyboard.type(lines[0] + '\n', { delay: 150 });
  if (lines.length > 1) await page.keyboard.insertText(lines.slice(1).join('\n'));
}

// Replaces the editor's program with text, pasted whole.
export async function pasteProgram(page, text) {
  await page.tap('#tabs [data-tab="code"]');
  await page.click('#editor .cm-content');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await page.keyboard.insertText(text);
}

// enterProgram, then Run.
export async function runProgram(page, lines) {
  await enterProgram(page, lines);
  await page.tap('#run');
}
