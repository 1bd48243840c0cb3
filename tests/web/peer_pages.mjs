// What the peer link's browser tests share: chromium allowed to pair over loopback, a phone's
// page, programs typed and run, the terminal read, and the chat program.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

const here = new URL('.', import.meta.url).pathname;
export const sitePath = process.env.BRINDLE_SITE ?? join(here, '../../build-web/site');
const require = createRequire(join(here, '../../web/package.json'));
const { chromium } = require('playwright-core');

export { kPhone, openPage, runProgram, terminal, waitForText } from './page_helpers.mjs';

// extra: more switches (a fake camera).
export async function launchChromium(extra = []) {
  assert.ok(existsSync(join(sitePath, 'index.html')), `no site in ${sitePath}: make web`);
  return chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--allow-loopback-in-peer-connection', ...extra] });
}

// The addresses of the candidates in a pairing text, as the page reads them.
export const pairingCandidates = (page, text) => page.evaluate((t) => window.brindlePeerCandidates(t), text);

// Sends n numbered messages while reading the peer's n, each checked against the number it must
// carry, then says how many came and how many were wrong (lost, reordered or damaged).
// (Each message is one variable: PRINT # sends a string literal as a piece of its own.)
export function chatProgram(me, peer, n) {
  return [
    'OPEN "wifi" AS #1', 'PRINT "connected "; IsWifiConnected', `N = ${n}`, 'S = 0', 'R = 0', 'BAD = 0', 'FIRST$ = "-"',
    'WHILE R < N',
    'IF S < N THEN', 'S = S + 1', `T$ = "${me}" + STR$(S)`, 'PRINT #1, T$', 'ENDIF',
    'IF S = N OR EOF = 1 THEN', 'INPUT #1, M$', 'R = R + 1',
    `IF M$ <> "${peer}" + STR$(R) THEN`, 'BAD = BAD + 1', 'IF FIRST$ = "-" THEN', 'FIRST$ = M$', 'ENDIF', 'ENDIF',
    'IF MOD(R, 100) = 0 THEN', 'PRINT "chat "; R; " "; M$', 'ENDIF',
    'ENDIF',
    'WEND',
    'PRINT "received "; R; " bad "; BAD; " first bad "; FIRST$',
  ];
}

// Then big messages both ways as fast as the program can write them (n of 10,240 bytes): more in
// a moment than the channel holds, so the page must let it carry them as they are written. (A
// string variable takes only the first couple of hundred bytes of each: INPUT # assigns as a
// statement does.)
export function bulkProgram(n) {
  return [
    'X$ = "0123456789"', 'FOR I = 1 TO 10', 'X$ = X$ + X$', 'NEXT I', 'S = 0', 'R = 0', 'BAD = 0',
    `WHILE R < ${n}`,
    `IF S < ${n} THEN`, 'S = S + 1', 'PRINT #1, X$', 'ENDIF',
    `IF S = ${n} OR EOF = 1 THEN`, 'INPUT #1, M$', 'R = R + 1', 'IF M$ <> LEFT$(X$, LEN(M$)) OR LEN(M$) < 200 THEN', 'BAD = BAD + 1', 'ENDIF', 'ENDIF',
    'WEND',
    'PRINT "bulk "; R; " bad "; BAD; " sent "; S; " of "; LEN(X$)',
  ];
}
