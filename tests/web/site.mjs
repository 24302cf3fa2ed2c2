// What the browser test and the browser benchmark share: the built site served on a free port
// of 127.0.0.1 (with the mission script at /mission.txt), and Debian's Chromium, headless.
import {createServer} from 'node:http';
import {mkdirSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {extname, join, resolve, sep} from 'node:path';
import puppeteer from 'puppeteer-core';

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.svg': 'image/svg+xml',
               '.webmanifest': 'application/manifest+json'};

// Answers {server, origin} once the server listens. isolated: the headers that isolate the
// page from other origins, which gives it a clock of microseconds (the benchmark's).
export async function serveSite(siteDir, missionScript, isolated = false) {
  const root = resolve(siteDir);
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path === '/mission.txt' ? missionScript
                 : resolve(root, path === '/' ? 'index.html' : path.replace(/^\/+/, ''));
    // Nothing outside the site is served, whatever the path says.
    if (file !== missionScript && !file.startsWith(root + sep)) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = readFileSync(file);
      response.writeHead(200, {'Content-Type': types[extname(file)] ?? 'application/octet-stream',
                               ...(isolated ? {'Cross-Origin-Opener-Policy': 'same-origin',
                                               'Cross-Origin-Embedder-Policy': 'require-corp'} : {})});
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {server, origin: `http://127.0.0.1:${server.address().port}`};
}

// The browser keeps its profile and its runtime files (the sound server's client makes a
// folder there, or else one in the temporary folder that it never removes) in one folder of
// its own under the temporary folder ($TMPDIR where set), removed when the browser ends, or
// with this process should it end first (a profile that puppeteer makes itself is left).
export async function launchBrowser() {
  const own = mkdtempSync(join(tmpdir(), 'brizolan-chromium-'));
  const remove = () => rmSync(own, {recursive: true, force: true});
  process.once('exit', remove);
  try {
    mkdirSync(join(own, 'runtime'), {mode: 0o700});
    const browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
      headless: 'new',
      userDataDir: join(own, 'profile'),
      env: {...process.env, XDG_RUNTIME_DIR: join(own, 'runtime')},
      // A Czech browser, as the native runs it is held against have no English locale: the
      // page and the game follow the browser's language.
      args: ['--no-sandbox', '--disable-gpu', '--disable-background-timer-throttling',
             '--lang=cs-CZ', '--accept-lang=cs-CZ'],
    });
    browser.process().once('exit', remove);
    return browser;
  } catch (error) {
    remove();
    throw error;
  }
}
