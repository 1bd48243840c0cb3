// The built site served on a loopback port, and Debian's chromium to open it, for the browser
// tests (BRINDLE_SITE: the site folder, CHROMIUM: the browser).
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { serveSite } from './static_server.mjs';

const here = new URL('.', import.meta.url).pathname;
const site = process.env.BRINDLE_SITE ?? join(here, '../../build-web/site');
const require = createRequire(join(here, '../../web/package.json'));
const { chromium } = require('playwright-core');

// Resolves to { origin, browser, close() }.
export async function startSite() {
  assert.ok(existsSync(join(site, 'index.html')), `no site in ${site}: make web`);
  const { server, origin } = await serveSite(site);
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox'] });
  return {
    origin,
    browser,
    close: async () => {
      await browser.close();
      server.close();
    },
  };
}
