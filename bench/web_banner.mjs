// Time to the banner: the site served on 127.0.0.1, opened in headless chromium at a phone's size
// (360x740, touch, device scale 3) with an empty cache each time, from the start of navigation to
// the first frame whose canvas holds the banner's lit pixels; then the idle page's CPU (the
// renderer's task time over a few seconds with nothing running).
// Usage: node bench/web_banner.mjs [SITE_DIR]   (RUNS=5; default site: build-web/site, `make web`)
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { serveSite } from '../tests/web/static_server.mjs';

const here = new URL('.', import.meta.url).pathname;
const site = process.argv[2] ?? join(here, '../build-web/site');
const runs = Number(process.env.RUNS ?? 5);
const { chromium } = createRequire(join(here, '../web/package.json'))('playwright-core');
if (!existsSync(join(site, 'index.html'))) {
  console.error(`no site in ${site}: make web`);
  process.exit(2);
}

const { server, origin } = await serveSite(site);
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  args: ['--no-sandbox'] });

// In the page from its first script on: each frame looks for the banner's green text in the top
// line of the screen canvas and notes the time of the first frame that has it.
const watch = () => {
  const look = () => {
    const c = document.getElementById('screen');
    if (c && c.width > 0) {
      const d = c.getContext('2d').getImageData(0, 0, c.width, Math.max(1, Math.round(c.width / 12))).data;
      let lit = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i + 1] > 128 && d[i] < 100) lit++;
      if (lit > 100) { window.bannerAt = performance.now(); return; }
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
};

const times = [];
let idle = null;
for (let run = 0; run < runs; run++) {
  const context = await browser.newContext({ viewport: { width: 360, height: 740 }, deviceScaleFactor: 3,
    hasTouch: true, isMobile: true });
  await context.addInitScript(watch);
  const page = await context.newPage();
  let bytes = 0;
  page.on('response', async (r) => { try { bytes += (await r.body()).length; } catch {} });
  await page.goto(origin);
  await page.waitForFunction(() => window.bannerAt !== undefined, null, { timeout: 20000 });
  const at = await page.evaluate(() => window.bannerAt);
  times.push(at);
  console.log(`run ${run + 1}: banner at ${at.toFixed(0)} ms (${(bytes / 1024).toFixed(0)} KiB fetched so far)`);
  if (run === runs - 1) {
    // Idle: let the faces fetched after the banner settle, then sum the renderer's task time.
    await page.waitForTimeout(3000);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const sample = async () => {
      const before = await busy();
      await page.waitForTimeout(5000);
      return ((await busy()) - before) / 5;
    };
    // At the immediate prompt the input field has the focus and its caret blinks (the browser
    // repaints it twice a second); without the focus nothing is left but the page itself.
    idle = [await sample()];
    await page.evaluate(() => document.activeElement?.blur());
    idle.push(await sample());
  }
  await context.close();
}
await browser.close();
server.close();
const sorted = [...times].sort((a, b) => a - b);
console.log(`banner: median ${sorted[Math.floor((sorted.length - 1) / 2)].toFixed(0)} ms, fastest ${sorted[0].toFixed(0)} ms ` +
  `of ${runs} runs`);
const share = (busy) => `${(busy * 100).toFixed(2)}% of a core (${(busy * 1000).toFixed(1)} ms of work a second)`;
console.log(`idle page: ${share(idle[0])} at the prompt, ${share(idle[1])} with the field blurred`);
