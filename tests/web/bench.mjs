// The frame tick of the browser build beside the native one, in the same run, on two scripts
// (no trace): the mission into level 3, where the ducks steer, and the last part flown to the
// landing, level 5 with every obstacle and the clouds, the busiest scene:
//   node tests/web/bench.mjs SITE_DIR NATIVE_PROGRAM DATA_DIR WORK_DIR
// The browser times each tick inside the page; the native program is timed whole, with the
// script cut at two points, so that the difference is the ticks between them alone (start-up
// and the data files drop out). Best of five for the page, of ten for the native program.
import {execFileSync} from 'node:child_process';
import {readFileSync, writeFileSync, mkdirSync} from 'node:fs';
import {join, dirname} from 'node:path';
import {fileURLToPath} from 'node:url';
import {launchBrowser, serveSite} from './site.mjs';

const [siteDir, nativeProgram, dataDir, workDir] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
mkdirSync(workDir, {recursive: true});
const runs = 5;
// A native run is over in a tenth of a second, and its start-up moves the difference of
// two by a microsecond a tick or two: the best of more of them.
const nativeRuns = 10;
const fromStart = 10;  // the first ticks hold the start-up's first presents

// The script up to its tick number `ticks` (the keys before it included).
function CutScript(scriptText, ticks) {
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

function NativeSeconds(scriptText, ticks) {
  const file = join(workDir, `cut-${ticks}.txt`);
  writeFileSync(file, CutScript(scriptText, ticks));
  let best = Infinity;
  for (let i = 0; i < nativeRuns; ++i) {
    const start = process.hrtime.bigint();
    execFileSync(nativeProgram, ['--headless', '--data-dir', dataDir, '--script', file]);
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return best;
}

// Per tick of the whole script and of the given level: the browser's and the native
// program's milliseconds, the best of the runs.
async function Scene(browser, scriptFile, level) {
  const scriptText = readFileSync(scriptFile, 'utf8');
  const {server, origin} = await serveSite(siteDir, scriptFile, true);
  let web = [Infinity, Infinity], levels = null;
  for (let i = 0; i < runs; ++i) {
    const page = await browser.newPage();
    await page.goto(`${origin}/?script=mission.txt&tick-rate=0`);
    await page.waitForFunction(() => window.brizolan.ended, {timeout: 120000, polling: 200});
    levels = await page.evaluate(() => window.brizolan.tickTimes());
    await page.close();
    const mean = (list) => list.reduce((sum, [, ms]) => sum + ms, 0) / list.length;
    web = [Math.min(web[0], mean(levels.slice(fromStart))),
           Math.min(web[1], mean(levels.slice(fromStart).filter(([l]) => l === level)))];
  }
  server.close();
  const total = levels.length;
  const first = Math.max(fromStart, levels.findIndex(([l]) => l === level));
  const whole = NativeSeconds(scriptText, total);
  const native = [(whole - NativeSeconds(scriptText, fromStart)) * 1000 / (total - fromStart),
                  (whole - NativeSeconds(scriptText, first)) * 1000 / (total - first)];
  return {web, native, ticks: [total - fromStart, total - first]};
}

const browser = await launchBrowser();
const ducks = await Scene(browser, join(here, 'mission-level-3.txt'), 3);
const busiest = await Scene(browser, join(here, '../fixtures/part5_landing.txt'), 5);
await browser.close();

const us = (ms) => `${(ms * 1000).toFixed(1)} µs`;
const row = (name, scene, i) => console.log(`| ${name} (${scene.ticks[i]} ticks) | ${
    us(scene.native[i])} | ${us(scene.web[i])} | ${(scene.web[i] / scene.native[i]).toFixed(2)} |`);
console.log(`| scene | native | browser | ratio |`);
console.log(`|---|---|---|---|`);
row('the mission into level 3', ducks, 0);
row('level 3 in flight, the ducks steering', ducks, 1);
row('level 5 to the landing, the busiest', busiest, 1);
