// The browser build in Debian's headless Chromium, against the native program:
//   node web_test.mjs SITE_DIR NATIVE_PROGRAM DATA_DIR WORK_DIR
// Real key events move through the menus into a flight; a page that loses the focus runs no
// ticks; scripted runs (into level 3, and the last part to the landing) give the native trace
// byte for byte, and end on the native screenshot's pixels; a run that cannot start fails as
// natively and says why on the page; a gamepad works the menus; a crash and Enter play again,
// "Konec" ends the game until a key; the player's settings stay in the browser's storage.
// On a phone (touch emulated): the touch controls play into a flight and steer, with several
// touches at once, beside or below the picture, hidden at a key and back at a touch; the
// picture's scale in whole device pixels; a game recorded in the page replays natively to
// its trace and a native recording in the page from a link; offline after one visit; the
// page's messages for file://, a bad option, a damaged data file and a script from elsewhere.
import {execFileSync, spawnSync} from 'node:child_process';
import {readFileSync, readdirSync, mkdirSync, rmSync, writeFileSync} from 'node:fs';
import {join, dirname} from 'node:path';
import {fileURLToPath} from 'node:url';
import {deflateRawSync, inflateSync} from 'node:zlib';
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

// setUp: run in the page before its own scripts, on every load (a storage that throws).
// viewport: puppeteer's, 800 x 600 without touch unless given.
async function Open(query, setUp, viewport = {width: 800, height: 600}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  if (setUp) await page.evaluateOnNewDocument(setUp);
  page.errors = errors;
  await Go(page, query);
  return page;
}

async function Go(page, query) {
  await page.goto(`${origin}/?${query}`);
  await page.waitForFunction(() => window.brizolan && window.brizolan.started, {timeout: 30000});
}

const Ticks = (page) => page.evaluate(() => window.brizolan.ticks());
const State = (page) => page.evaluate(() => window.brizolan.state());
const Sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// The player's volume as the sound's output gain (the square of the fraction).
const Gain = (page) => page.evaluate(() => Module.brizolanAudio.output.gain.value);
const Stored = (page) => page.evaluate(() => localStorage.getItem('brizolan.settings'));
// A hidden page (another tab chosen) and a closed one write the settings back.
const Hide = (page) => page.evaluate(() => {
  Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
  document.dispatchEvent(new Event('visibilitychange'));
});
const Close = (page) => page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
// A volume key, once the page has handled it (its notice shows).
async function VolumeDown(page, notice) {
  await page.keyboard.press('Minus');
  await page.waitForFunction((text) => document.getElementById('notice').textContent === text, {}, notice);
}
const Messages = (page) => page.evaluate(() => window.brizolan.errors.join('\n'));
// A script handed to the page in its address, as a data: address.
const ScriptAddress = (text) => 'data:text/plain;base64,' + Buffer.from(text).toString('base64');
const Message = (page) => page.evaluate(() => document.getElementById('message').textContent);
const Press = async (page, key) => { await page.keyboard.press(key); await Sleep(50); };

// The native headless program's trace of a script, and its screenshot when asked for.
function NativeRun(script, name, screenshot) {
  const trace = join(workDir, `${name}.jsonl`), shot = join(workDir, `${name}.png`);
  execFileSync(nativeProgram, ['--headless', '--data-dir', dataDir, '--script', script, '--trace', trace,
                               ...(screenshot ? ['--screenshot', shot] : [])]);
  return {trace: readFileSync(trace, 'utf8'), shot};
}

// The page plays the script unpaced, ends well and writes the trace given.
async function PageTraceEquals(query, expected) {
  const page = await Open(`${query}&trace=1&tick-rate=0`);
  await page.waitForFunction(() => window.brizolan.ended, {timeout: 120000, polling: 200});
  assert.equal(await page.evaluate(() => window.brizolan.status), 0);
  const trace = await page.evaluate(() => window.brizolan.trace());
  if (trace !== expected) {
    const a = trace.split('\n'), b = expected.split('\n');
    const line = a.findIndex((l, i) => l !== b[i]);
    assert.fail(`the traces differ first at line ${line + 1}:\n${a[line]}\n${b[line]}`);
  }
  return page;
}

// A gamepad of the standard mapping that the test presses (navigator.getGamepads answers it).
function FakeGamepad() {
  const buttons = Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}));
  const pad = {id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0],
               buttons};
  Object.defineProperty(navigator, 'getGamepads', {value: () => [pad], configurable: true});
  window.pressPadButton = (button, down) => {
    buttons[button].pressed = down;
    buttons[button].value = down ? 1 : 0;
    pad.timestamp += 1;
  };
}
// A button pressed until the page has seen it (the state changes), then let go.
async function PadPress(page, button, changed) {
  const before = await State(page);
  await page.evaluate((b) => window.pressPadButton(b, true), button);
  await page.waitForFunction(changed, {timeout: 5000}, before);
  await page.evaluate((b) => window.pressPadButton(b, false), button);
  await Sleep(50);
}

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
    const native = NativeRun(missionScript, 'native', true);
    assert.ok(native.trace.includes('"Level":3'), 'the script reaches level 3');
    const page = await PageTraceEquals('script=mission.txt', native.trace);
    const shot = DecodePng(readFileSync(native.shot));
    const frame = Buffer.from(await page.evaluate(() => window.brizolan.frame()), 'base64');
    assert.deepEqual([shot.width, shot.height], [800, 600]);
    assert.ok(frame.equals(shot.rgb), 'the canvas holds the native screenshot');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a script that starts at a later part plays it as natively, to the landing', async () => {
    const script = join(here, '..', 'fixtures', 'part5_landing.txt');
    const native = NativeRun(script, 'part5');
    assert.ok(native.trace.includes('"Screen":12'), 'the native run lands');
    const page = await PageTraceEquals('script=' + encodeURIComponent(ScriptAddress(readFileSync(script, 'utf8'))),
                                       native.trace);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a run that cannot start fails with the native status and says why on the page', async () => {
    const script = 'seed 1\ntick 5\nshot first.png\n', file = join(workDir, 'shot-without-folder.txt');
    writeFileSync(file, script);
    const native = spawnSync(nativeProgram, ['--headless', '--data-dir', dataDir, '--script', file]);
    assert.equal(native.status, 2);
    const page = await Open('script=' + encodeURIComponent(ScriptAddress(script)));
    await page.waitForFunction(() => window.brizolan.ended, {timeout: 30000});
    assert.equal(await page.evaluate(() => window.brizolan.status), native.status);
    assert.match(await Message(page), /line 3: shot writes only into the folder given with --shots DIR/);
    assert.ok(await page.evaluate(() => document.getElementById('message').offsetHeight > 0), 'shown');
    await page.close();
  });

  test('a gamepad moves through the menus as natively', async () => {
    const page = await Open('seed=1', FakeGamepad);
    await page.waitForFunction(() => window.brizolan.ticks() > 10);
    assert.equal((await State(page)).Screen, 1, 'the main menu');
    await PadPress(page, 0, (before) => window.brizolan.state().Screen !== before.Screen);  // A
    const menu = await State(page);
    assert.equal(menu.Screen, 5, 'A opened the game-type menu');
    await PadPress(page, 13, (before) => window.brizolan.state().MenuCursor !== before.MenuCursor);  // down
    assert.notEqual((await State(page)).MenuCursor, menu.MenuCursor, 'the D-pad moved the cursor');
    await PadPress(page, 1, (before) => window.brizolan.state().Screen !== before.Screen);  // B
    assert.equal((await State(page)).Screen, 1, 'B went back to the main menu');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('after a crash Enter plays again, and after "Konec" a key starts a new game', async () => {
    // Seed 1 with no steering hits the trees early in the first level.
    const page = await Open('seed=1');
    await page.waitForFunction(() => window.brizolan.ticks() > 10);
    for (const key of ['Enter', 'Enter', 'Enter']) await Press(page, key);
    await page.waitForFunction(() => window.brizolan.state().Screen === 4, {timeout: 60000, polling: 100});
    await Press(page, 'Enter');
    await page.waitForFunction(() => window.brizolan.state().Screen === 1, {timeout: 10000});
    assert.equal(await page.evaluate(() => window.brizolan.ended), false, 'the page plays on');

    // "Konec", the last line of the main menu: the page says the game has ended.
    await Press(page, 'ArrowUp');
    assert.equal((await State(page)).MenuCursor, 3);
    await Press(page, 'Enter');
    await page.waitForFunction(() => window.brizolan.ended, {timeout: 10000});
    assert.equal(await page.evaluate(() => window.brizolan.status), 0);
    assert.match(await Message(page), /Hra skončila\. Novou hru spustí klávesa nebo klepnutí\./);
    await Press(page, 'Space');
    await page.waitForFunction(() => !window.brizolan.ended && window.brizolan.ticks() > 10, {timeout: 10000});
    const again = await State(page);
    assert.deepEqual([again.Screen, again.MenuCursor], [1, 1], 'a new game on the main menu, the key not passed on');
    assert.equal(await Message(page), '');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the settings are kept in the browser and bad storage gives the defaults', async () => {
    // The player's own text: the volume key changes its line, comment kept, when the page is
    // hidden, and the page loaded again plays at that volume.
    const page = await Open('settings=none');
    const text = '# mine\nvolume = 70 ; quiet\nreached_part = 3\n';
    await page.evaluate((t) => localStorage.setItem('brizolan.settings', t), text);
    await Go(page, 'seed=1&continue=1');
    assert.ok(Math.abs((await Gain(page)) - 0.49) < 1e-6, 'the stored volume');
    const start = await State(page);
    assert.deepEqual([start.Screen, start.Level], [7, 2], 'the story of the part reached');
    await VolumeDown(page, 'Hlasitost 60 %');
    await Hide(page);
    assert.equal(await Stored(page), text.replace('70', '60'));
    await page.reload();
    await page.waitForFunction(() => window.brizolan && window.brizolan.ticks() > 5);
    assert.ok(Math.abs((await Gain(page)) - 0.36) < 1e-6, 'the volume after a reload');

    // Garbage: each bad line named on the console, the defaults, a game that runs.
    await page.evaluate(() => localStorage.setItem('brizolan.settings',
                                                   'volume = loud\n\u0000\ud800 [\n' + '='.repeat(100000)));
    await page.reload();
    await page.waitForFunction(() => window.brizolan && window.brizolan.ticks() > 5);
    assert.equal(await Gain(page), 1);
    const messages = await Messages(page);
    assert.match(messages, /brizolan\.settings:1: volume takes a whole number from 0 to 100, not 'loud'/);
    assert.match(messages, /brizolan\.settings:2: cannot be read/);
    // Thousands of bad lines: the first five named, the rest counted; more than a settings
    // text can be (2 MB): not read at all, and not written over. The game runs either way.
    for (const [text, said, named, kept] of [
      ['bad\n'.repeat(45000), /brizolan\.settings: and 44995 more lines that cannot be read/, 5, /volume = 90\n/],
      ['#'.repeat(2000000), /more than a settings text can be \(1048576\)/, 0, /^#+$/],
    ]) {
      await page.evaluate((t) => localStorage.setItem('brizolan.settings', t), text);
      await page.reload();
      await page.waitForFunction(() => window.brizolan && window.brizolan.ticks() > 5);
      const told = await Messages(page);
      assert.match(told, said);
      assert.equal((told.match(/brizolan\.settings:\d+:/g) ?? []).length, named);
      await VolumeDown(page, 'Hlasitost 90 %');
      await Hide(page);
      assert.match(await Stored(page), kept, 'written back only when it was read');
    }
    await page.evaluate(() => localStorage.removeItem('brizolan.settings'));
    assert.deepEqual(page.errors, []);
    await page.close();

    // Storage that refuses every access (a private window) or every write (a full one).
    for (const [setUp, refusal] of [
      [() => Object.defineProperty(window, 'localStorage', {get: () => { throw new DOMException('no', 'SecurityError'); }}),
       /Cannot read the browser's storage: SecurityError: no/],
      [() => { Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); }; },
       /Cannot write the browser's storage: QuotaExceededError: full/],
    ]) {
      const refused = await Open('seed=1', setUp);
      await VolumeDown(refused, 'Hlasitost 90 %');
      await Close(refused);
      await refused.waitForFunction(() => window.brizolan.ticks() > 5);
      assert.match(await Messages(refused), refusal);
      assert.ok(Math.abs((await Gain(refused)) - 0.81) < 1e-6, 'the volume key works on');
      assert.deepEqual(refused.errors, []);
      await refused.close();
    }
  });
});

// A phone held either way, and a desktop; Chromium emulates the touch screen.
const Portrait = {width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3};
const Landscape = {width: 844, height: 390, hasTouch: true, isMobile: true, deviceScaleFactor: 3};

// Touch points as [x, y, id]: for a start or a move, all those on the screen (CDP works out
// which of them began or moved); for an end, those lifted, or none for all.
async function Touches(page, type, points) {
  page.cdp ??= await page.createCDPSession();
  await page.cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points.map(([x, y, id]) => ({x, y, id}))});
}
// The middle of an element, and its box.
const Box = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return {x: r.x, y: r.y, width: r.width, height: r.height, cx: r.x + r.width / 2, cy: r.y + r.height / 2};
});
async function Tap(page, action) {
  const b = await Box(page, `#touch [data-action=${action}]`);
  await Touches(page, 'touchStart', [[b.cx, b.cy, 1]]);
  await Touches(page, 'touchEnd', []);
  await Sleep(60);
}
const ControlsShown = (page) => page.evaluate(() => document.getElementById('touch').classList.contains('shown'));
const Overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

describe('the game on a phone', () => {
  test('the touch controls play into a flight and steer, with several touches at once', async () => {
    for (const [viewport, name] of [[Portrait, 'portrait'], [Landscape, 'landscape']]) {
      const page = await Open('seed=1234', null, viewport);
      await page.waitForFunction(() => window.brizolan.ticks() > 20);
      assert.ok(await ControlsShown(page), `${name}: the controls are shown on a touch device`);
      const picture = await Box(page, '#screen');
      const controls = await page.$$eval('#touch [data-action]', (list) => list.map((e) => {
        const r = e.getBoundingClientRect();
        return {action: e.dataset.action, label: e.getAttribute('aria-label'), x: r.x, y: r.y, width: r.width, height: r.height};
      }));
      assert.deepEqual(controls.map((c) => c.action).sort(),
                       ['back', 'choose', 'down', 'left', 'options', 'pause', 'right', 'up']);
      for (const c of controls) {
        assert.ok(c.label, `${name}: ${c.action} is labelled`);
        assert.ok(c.width >= 48 && c.height >= 48, `${name}: ${c.action} is ${c.width} x ${c.height}`);
        assert.ok(!Overlap(c, picture), `${name}: ${c.action} is off the picture`);
        if (viewport === Portrait) assert.ok(c.y >= picture.y + picture.height, `${name}: ${c.action} is below it`);
      }
      assert.ok(picture.width >= (viewport === Portrait ? 389 : 500), `${name}: the picture keeps its room`);
      await page.screenshot({path: join(workDir, `phone-${name}.png`)});
      if (viewport === Portrait) { await page.close(); continue; }

      // Enter through the main menu and "Smrtonosná mise"; on the story, the thumb holds
      // left while the other hand's Enter starts the flight: it steers as soon as it may.
      await Tap(page, 'choose');
      await Tap(page, 'choose');
      await page.waitForFunction(() => window.brizolan.state().Screen === 8, {timeout: 5000});
      const left = await Box(page, '#touch [data-action=left]'), choose = await Box(page, '#touch [data-action=choose]');
      await Touches(page, 'touchStart', [[left.cx, left.cy, 1]]);
      await Touches(page, 'touchStart', [[left.cx, left.cy, 1], [choose.cx, choose.cy, 2]]);
      await Touches(page, 'touchEnd', [[choose.cx, choose.cy, 2]]);
      await page.waitForFunction(() => window.brizolan.state().LevelPhase === 1, {timeout: 20000});
      const start = await State(page);
      assert.deepEqual([start.Screen, start.Level], [0, 1], 'in flight');
      await Sleep(300);
      const afterLeft = await State(page);
      assert.ok(afterLeft.PlaneX < start.PlaneX, 'the held pad steers left');
      // The thumb slides to the right of the pad without lifting.
      const right = await Box(page, '#touch [data-action=right]');
      await Touches(page, 'touchMove', [[right.cx, right.cy, 1]]);
      await Sleep(300);
      assert.ok((await State(page)).PlaneX > afterLeft.PlaneX, 'sliding the thumb steers right');
      await Touches(page, 'touchEnd', []);
      await page.screenshot({path: join(workDir, 'phone-landscape-flight.png')});

      // A key gives the picture its place back, in the middle; a touch brings the controls
      // again.
      await page.keyboard.press('Shift');
      assert.equal(await ControlsShown(page), false, 'hidden at a key');
      const alone = await Box(page, '#screen');
      assert.ok(Math.abs(alone.x - (viewport.width - alone.width) / 2) < 1, 'the picture in the middle');
      await Touches(page, 'touchStart', [[10, 10, 3]]);
      await Touches(page, 'touchEnd', []);
      assert.ok(await ControlsShown(page), 'shown again at a touch');
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  });

  test('the options menu by touch alone: the volume lowered and a key bound, kept for the next start', async () => {
    const page = await Open('settings=none', null, Landscape);
    await page.evaluate(() => localStorage.setItem('brizolan.settings', '# mine\nvolume = 70 ; quiet\n'));
    await Go(page, 'seed=1');
    await page.waitForFunction(() => window.brizolan.ticks() > 20);
    // The menu's lines as the overlay's text says them, the chosen one marked "> ".
    const Menu = () => page.evaluate(() => document.getElementById('notice').textContent.split('\n'));
    const Chosen = async () => (await Menu()).find((l) => l.startsWith('> ')) ?? '';
    // A slide of the thumb onto the pad's left or right arrow and off again: one press.
    const Slide = async (action) => {
      const b = await Box(page, `#touch [data-action=${action}]`);
      await Touches(page, 'touchStart', [[b.cx, b.cy, 1]]);
      await Touches(page, 'touchEnd', []);
      await Sleep(60);
    };
    await Tap(page, 'options');
    await page.waitForFunction(() => document.getElementById('notice').textContent.startsWith('Nastavení'));
    const ticks = await Ticks(page);
    await page.screenshot({path: join(workDir, 'phone-options.png')});
    assert.match(await Chosen(), /^> Hlasitost: 70/, 'the cursor on the volume');
    await Slide('left');
    assert.match(await Chosen(), /^> Hlasitost: 60/);
    // Down to the keys, into their page, and the first action given the next free key.
    while (!(await Chosen()).startsWith('> Klávesy')) await Slide('down');
    await Tap(page, 'choose');
    await page.waitForFunction(() => document.getElementById('notice').textContent.startsWith('Klávesy'));
    const before = await Chosen();
    await Slide('right');
    const after = await Chosen();
    assert.notEqual(after, before, 'the action has another key');
    await Tap(page, 'back');
    await Tap(page, 'options');
    await page.waitForFunction(() => !document.getElementById('notice').textContent.startsWith('Nastavení'));
    assert.ok(Math.abs((await Gain(page)) - 0.36) < 1e-6, 'the volume in effect at once');
    assert.ok((await Ticks(page)) - ticks < 10, 'the game stood still while the menu was open');
    const stored = await Stored(page);
    assert.match(stored, /^# mine\nvolume = 60 ; quiet\n/, 'the volume in its own line, comments kept');
    assert.match(stored, /\nkey_[a-z_]+ = /, 'the key binding');
    await page.reload();
    await page.waitForFunction(() => window.brizolan && window.brizolan.ticks() > 5);
    assert.ok(Math.abs((await Gain(page)) - 0.36) < 1e-6, 'the next start uses them');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the picture is scaled by whole device pixels where it can be, as the settings say', async () => {
    // [viewport, stored settings, device pixels per game pixel, crisp]
    const cases = [
      [{width: 800, height: 600}, '', 1, true],
      [{width: 640, height: 480, deviceScaleFactor: 1.25}, '', 1, true],
      [{width: 1600, height: 1200}, '', 2, true],
      [{width: 1366, height: 768}, '', 1.28, false],
      [{width: 1366, height: 768}, 'integer_scale = yes\n', 1, true],
      [{width: 1920, height: 1080, deviceScaleFactor: 1.25}, 'integer_scale = yes\n', 2, true],
      [{width: 1366, height: 768}, 'filter = nearest\n', 1.28, true],
      [{width: 800, height: 600}, 'filter = linear\n', 1, false],
    ];
    for (const [viewport, settings, scale, crisp] of cases) {
      const page = await Open('settings=none', null, viewport);
      await page.evaluate((t) => localStorage.setItem('brizolan.settings', t), settings);
      await Go(page, 'seed=1');
      await page.waitForFunction(() => window.brizolan.layout && window.brizolan.ticks() > 2);
      const layout = await page.evaluate(() => window.brizolan.layout);
      const what = `${viewport.width} x ${viewport.height} at ${viewport.deviceScaleFactor ?? 1}, ${JSON.stringify(settings)}`;
      assert.ok(Math.abs(layout.deviceScale - scale) < 1e-6, `${what}: ${layout.deviceScale}`);
      assert.equal(layout.crisp, crisp, what);
      assert.equal(await page.$eval('#screen', (e) => e.style.imageRendering), crisp ? 'pixelated' : 'auto', what);
      await page.close();
    }
  });

  test('a game recorded in the page replays natively, and a recording replays in the page from a link', async () => {
    // Seed 1 crashes early in the first level; Enter on the crash ends the run that keeps a
    // trace. The recording is downloaded with the page's button.
    const page = await Open('seed=1&trace=1', null, Landscape);
    await page.waitForFunction(() => window.brizolan.ticks() > 10);
    for (let i = 0; i < 3; ++i) await Tap(page, 'choose');
    await page.waitForFunction(() => window.brizolan.state().LevelPhase === 1, {timeout: 20000});
    const left = await Box(page, '#touch [data-action=left]');
    await Touches(page, 'touchStart', [[left.cx, left.cy, 1]]);
    await Sleep(150);
    await Touches(page, 'touchEnd', []);
    await page.waitForFunction(() => window.brizolan.state().Screen === 4, {timeout: 60000, polling: 100});
    await Tap(page, 'choose');
    await page.waitForFunction(() => window.brizolan.ended, {timeout: 10000});
    const pageTrace = await page.evaluate(() => window.brizolan.trace());
    const downloads = join(workDir, 'downloads');
    rmSync(downloads, {recursive: true, force: true});
    mkdirSync(downloads, {recursive: true});
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    await page.waitForSelector('#recording.shown', {timeout: 5000});
    await page.click('#download');
    let file;
    for (let i = 0; i < 50 && !file; ++i, await Sleep(100))
      file = readdirSync(downloads).find((name) => /^brizolan-.*\.txt$/.test(name));
    assert.ok(file, 'the recording is downloaded');
    const recording = readFileSync(join(downloads, file), 'utf8');
    assert.equal(recording, await page.evaluate(() => window.brizolan.recording()));
    assert.match(recording, /^# recorded input/);
    const native = NativeRun(join(downloads, file), 'page-recording');
    assert.equal(native.trace, pageTrace, 'the native replay gives the page\'s trace');

    // The page's own link replays the game, and is shorter than the recording.
    const link = await page.evaluate(() => window.brizolan.replayLink());
    assert.ok(link.length < recording.length, `a link of ${link.length} characters`);
    const replayed = await PageTraceEquals(new URL(link).search.slice(1), pageTrace);
    await replayed.close();
    await page.close();

    // A native recording of the landing in a link of the page's form.
    const recorded = join(workDir, 'native-recording.txt');
    execFileSync(nativeProgram, ['--headless', '--data-dir', dataDir, '--script',
                                 join(here, '..', 'fixtures', 'part5_landing.txt'), '--record', recorded]);
    const nativeRecording = NativeRun(recorded, 'native-recording');
    const packed = 'z' + deflateRawSync(readFileSync(recorded)).toString('base64url');
    const fromLink = await PageTraceEquals('replay=' + packed, nativeRecording.trace);
    assert.deepEqual(fromLink.errors, []);
    await fromLink.close();
  });

  test('after one visit the game starts offline, and the site is installable', async () => {
    const page = await Open('seed=1');
    const missing = [];
    page.on('response', (r) => { if (r.status() === 404) missing.push(r.url()); });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller, {timeout: 10000});
    const cdp = await page.createCDPSession();
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForFunction(() => window.brizolan && window.brizolan.ticks() > 10, {timeout: 30000});
    assert.equal((await State(page)).Screen, 1, 'the main menu, offline');
    await page.setOfflineMode(false);
    assert.deepEqual(missing, [], 'no file is missing (the icon among them)');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the page says what went wrong and what to do', async () => {
    const damaged = async (page) => {
      await page.setRequestInterception(true);
      page.on('request', (r) => /\/Data\.[0-9a-f]+\.orv$/.test(r.url())
        ? r.respond({status: 200, body: Buffer.from('not a data file')}) : r.continue());
    };
    // [address, what is done to the page first, the message]
    const cases = [
      [`file://${join(process.cwd(), siteDir, 'index.html')}`, null,
       /webový server[\s\S]*python3 -m http\.server 8000/],
      [`${origin}/?seed=abc`, null, /chybnou volbu \(2\)[\s\S]*seed/],
      [`${origin}/?seed=1`, damaged, /Datový soubor hry chybí nebo je poškozený \(1\)/],
      [`${origin}/?script=${encodeURIComponent('http://example.invalid/a.txt')}`, null,
       /je z jiného webu.*data:/],
      [`${origin}/?script=nowhere.txt`, null, /Skript nowhere\.txt se nepodařilo načíst \(404\)/],
      [`${origin}/?replay=zAAAA`, null, /Záznam v adrese se nedá přečíst/],
    ];
    for (const [address, setUp, expected] of cases) {
      // A context of its own: no service worker of another page answers in its place.
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      if (setUp) await setUp(page);
      await page.goto(address);
      await page.waitForFunction(() => window.brizolan && window.brizolan.ended, {timeout: 30000});
      assert.match(await Message(page), expected, address);
      assert.ok(await page.evaluate(() => document.getElementById('message').offsetHeight > 0), `${address}: shown`);
      await context.close();
    }
  });
});
