// The browser build in Debian's headless Chromium, against the native program:
//   node web_test.mjs SITE_DIR NATIVE_PROGRAM DATA_DIR WORK_DIR
// Real key events move through the menus into a flight; a page that loses the focus runs no
// ticks; a scripted run into level 3 of the mission gives the native trace byte for byte and
// ends on the native screenshot's pixels.
import {execFileSync} from 'node:child_process';
import {readFileSync, mkdirSync} from 'node:fs';
import {join, dirname} from 'node:path';
import {fileURLToPath} from 'node:url';
import {inflateSync} from 'node:zlib';
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {launchBrowser, serveSite} from './site.mjs';

const [siteDir, nativeProgram, dataDir, workDir] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const missionScript = join(here, 'mission-level-3.txt');
mkdirSync(workDir, {recursive: true});

// An 8-bit RGB PNG without interlacing (what the program writes) as RGB bytes.
function DecodePng(bytes) {
  let at = 8, width = 0, height = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.deepEqual([body[8], body[9], body[12]], [8, 2, 0], 'an 8-bit RGB PNG');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data)), stride = width * 3;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= 3 ? out[y * stride + x - 3] : 0, b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= 3 && y > 0 ? out[(y - 1) * stride + x - 3] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      out[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  return {width, height, rgb: out};
}

let server, browser, origin;

before(async () => {
  ({server, origin} = await serveSite(siteDir, missionScript));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function Open(query) {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 600});
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${origin}/?${query}`);
  await page.waitForFunction(() => window.brizolan && window.brizolan.started, {timeout: 30000});
  page.errors = errors;
  return page;
}

const Ticks = (page) => page.evaluate(() => window.brizolan.ticks());
const State = (page) => page.evaluate(() => window.brizolan.state());
const Sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

describe('the game in the browser', () => {
  test('real key presses go through the menus into a flight that steers', async () => {
    const page = await Open('seed=1234');
    await page.waitForFunction(() => window.brizolan.ticks() > 50);
    assert.equal((await State(page)).Screen, 1, 'the main menu');
    for (const key of ['Enter', 'Enter', 'Enter']) {
      await page.keyboard.press(key);
      await Sleep(50);
    }
    await page.waitForFunction(() => window.brizolan.audio() === 'running', {timeout: 5000});
    await page.waitForFunction(() => window.brizolan.state().LevelPhase === 1, {timeout: 20000});
    const flying = await State(page);
    assert.deepEqual([flying.Screen, flying.Level], [0, 1], 'the first level of the mission');
    await page.keyboard.down('ArrowLeft');
    await Sleep(400);
    await page.keyboard.up('ArrowLeft');
    assert.ok((await State(page)).PlaneX < flying.PlaneX, 'the held arrow moved the plane');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a page that loses the focus runs no ticks until it has it again', async () => {
    const page = await Open('seed=1');
    await page.waitForFunction(() => window.brizolan.ticks() > 10);
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    const lost = await Ticks(page);
    await Sleep(500);
    assert.equal(await Ticks(page), lost, 'no tick while the focus is lost');
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await Sleep(300);
    assert.ok((await Ticks(page)) > lost + 5, 'ticks again once it is back');
    await page.close();
  });

  test('a scripted run into level 3 gives the native trace and frame', async () => {
    const nativeTrace = join(workDir, 'native.jsonl'), nativeShot = join(workDir, 'native.png');
    execFileSync(nativeProgram, ['--headless', '--data-dir', dataDir, '--script', missionScript,
                                 '--trace', nativeTrace, '--screenshot', nativeShot]);
    const page = await Open('script=mission.txt&trace=1&tick-rate=0');
    await page.waitForFunction(() => window.brizolan.ended, {timeout: 120000, polling: 200});
    assert.equal(await page.evaluate(() => window.brizolan.status), 0);
    const trace = await page.evaluate(() => window.brizolan.trace());
    const expected = readFileSync(nativeTrace, 'utf8');
    assert.ok(expected.includes('"Level":3'), 'the script reaches level 3');
    if (trace !== expected) {
      const a = trace.split('\n'), b = expected.split('\n');
      const line = a.findIndex((l, i) => l !== b[i]);
      assert.fail(`the traces differ first at line ${line + 1}:\n${a[line]}\n${b[line]}`);
    }
    const shot = DecodePng(readFileSync(nativeShot));
    const frame = Buffer.from(await page.evaluate(() => window.brizolan.frame()), 'base64');
    assert.deepEqual([shot.width, shot.height], [800, 600]);
    assert.ok(frame.equals(shot.rgb), 'the canvas holds the native screenshot');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
