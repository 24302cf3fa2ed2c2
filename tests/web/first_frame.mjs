// The time from the page being asked for to its first frame on the canvas, from a local
// server: node tests/web/first_frame.mjs SITE_DIR [LOADS]
// Each first visit is a browser context of its own (nothing cached, no service worker); then
// LOADS loads (5 unless told) of one context, after a first that fills its caches. The first
// frame is the first picture put on the canvas, timed from the navigation's start
// (performance.now() 0).
import {join, dirname} from 'node:path';
import {fileURLToPath} from 'node:url';
import {launchBrowser, serveSite} from './site.mjs';

const [siteDir, loadsArg] = process.argv.slice(2);
const loads = Number(loadsArg ?? 5);
const here = dirname(fileURLToPath(import.meta.url));
const {server, origin} = await serveSite(siteDir, join(here, 'mission-level-3.txt'));
const browser = await launchBrowser();
const address = `${origin}/?seed=1&settings=none`;

// Loads the page and answers the milliseconds to its first frame.
async function FirstFrame(page) {
  await page.evaluateOnNewDocument(() => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function(...args) {
      if (window.brizolanFirstFrame === undefined) window.brizolanFirstFrame = performance.now();
      return put.apply(this, args);
    };
  });
  await page.goto(address);
  await page.waitForFunction(() => window.brizolanFirstFrame !== undefined,
                             {timeout: 60000, polling: 50});
  return page.evaluate(() => window.brizolanFirstFrame);
}

const first = [], cached = [];
for (let i = 0; i < 3; ++i) {
  const context = await browser.createBrowserContext();
  first.push(await FirstFrame(await context.newPage()));
  await context.close();
}
const context = await browser.createBrowserContext();
const page = await context.newPage();
await FirstFrame(page);
for (let i = 0; i < loads; ++i) cached.push(await FirstFrame(page));
await context.close();
await browser.close();
server.close();

const ms = (list) => list.map((t) => t.toFixed(0)).join(', ');
console.log(`first visit: ${ms(first)} ms`);
console.log(`cached: ${ms(cached)} ms`);
