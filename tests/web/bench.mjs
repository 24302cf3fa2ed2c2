// The frame tick of the browser build beside the native one, in the same run, on the mission
// script into level 3 (no trace): node tests/web/bench.mjs SITE_DIR NATIVE_PROGRAM DATA_DIR WORK_DIR
// The browser times each tick inside the page; the native program is timed whole, with the
// script cut at two points, so that the difference is the ticks between them alone (start-up
// and the data files drop out). Best of five for each.
import {execFileSync} from 'node:child_process';
import {readFileSync, writeFileSync, mkdirSync} from 'node:fs';
import {join, dirname} from 'node:path';
import {fileURLToPath} from 'node:url';
import {launchBrowser, serveSite} from './site.mjs';

const [siteDir, nativeProgram, dataDir, workDir] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const scriptText = readFileSync(join(here, 'mission-level-3.txt'), 'utf8');
mkdirSync(workDir, {recursive: true});
const runs = 5;

// The script up to its tick number `ticks` (the keys before it included).
function CutScript(ticks) {
  const out = [];
  let done = 0;
  for (const line of scriptText.split('\n')) {
    const words = line.replace(/#.*/, '').trim().split(/\s+/);
    if (words[0] === 'tick') {
      const count = Number(words[1]);
      if (done + count >= ticks) {
        out.push(['tick', ticks - done, ...words.slice(2)].join(' '));
        break;
      }
      done += count;
    }
    out.push(line);
  }
  return out.join('\n') + '\n';
}

function NativeSeconds(ticks) {
  const file = join(workDir, `cut-${ticks}.txt`);
  writeFileSync(file, CutScript(ticks));
  let best = Infinity;
  for (let i = 0; i < runs; ++i) {
    const start = process.hrtime.bigint();
    execFileSync(nativeProgram, ['--headless', '--data-dir', dataDir, '--script', file]);
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return best;
}

const {server, origin} = await serveSite(siteDir, join(here, 'mission-level-3.txt'), true);
const browser = await launchBrowser();

// Per tick: [all ticks, ticks of level 3], in milliseconds, the best of the runs.
let web = [Infinity, Infinity], levels = null;
for (let i = 0; i < runs; ++i) {
  const page = await browser.newPage();
  await page.goto(`${origin}/?script=mission.txt&tick-rate=0`);
  await page.waitForFunction(() => window.brizolan.ended, {timeout: 120000, polling: 200});
  levels = await page.evaluate(() => window.brizolan.tickTimes());
  await page.close();
  const mean = (list) => list.reduce((sum, [, ms]) => sum + ms, 0) / list.length;
  web = [Math.min(web[0], mean(levels)), Math.min(web[1], mean(levels.filter(([l]) => l === 3)))];
}
await browser.close();
server.close();

const total = levels.length, level3 = levels.findIndex(([l]) => l === 3);
const fromMenu = 10;  // the first ticks hold the start-up's first presents
const native = [
  (NativeSeconds(total) - NativeSeconds(fromMenu)) * 1000 / (total - fromMenu),
  (NativeSeconds(total) - NativeSeconds(level3)) * 1000 / (total - level3),
];
const us = (ms) => `${(ms * 1000).toFixed(0)} µs`;
console.log(`| scene | native | browser | ratio |`);
console.log(`|---|---|---|---|`);
console.log(`| the whole script (${total - fromMenu} ticks) | ${us(native[0])} | ${us(web[0])} | ${(web[0] / native[0]).toFixed(2)} |`);
console.log(`| level 3 in flight (${total - level3} ticks) | ${us(native[1])} | ${us(web[1])} | ${(web[1] / native[1]).toFixed(2)} |`);
