// Where the page's ticks go: plays a script unpaced in headless Chromium under V8's sampling
// profiler and prints the functions' shares of the samples taken under the game's tick, their
// own time and with what they call:
//   node tests/web/profile.mjs SITE_DIR SCRIPT [FUNCTION]
// With FUNCTION (a part of a function's name), also who calls it, four frames up. The
// functions have their names only in a program linked with --profiling-funcs, for instance
//   emcmake cmake -S . -B build-web-profile -DCMAKE_BUILD_TYPE=Release \
//     -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs
// and a site made from it as scripts/web_build.sh makes build-web/site.
import {launchBrowser, serveSite} from './site.mjs';

const [siteDir, script, callersOf] = process.argv.slice(2);
const under = /Session::Tick/;
const browser = await launchBrowser();
const {server, origin} = await serveSite(siteDir, script, true);
const page = await browser.newPage();
const cdp = await page.target().createCDPSession();
await cdp.send('Profiler.enable');
await cdp.send('Profiler.setSamplingInterval', {interval: 25});
await cdp.send('Profiler.start');
await page.goto(`${origin}/?script=mission.txt&tick-rate=0`);
await page.waitForFunction(() => window.brizolan.ended, {timeout: 120000, polling: 200});
const {profile} = await cdp.send('Profiler.stop');
await browser.close();
server.close();

const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
const parent = new Map();
for (const node of profile.nodes) for (const child of node.children ?? []) parent.set(child, node.id);
const samples = new Map();
for (const id of profile.samples) samples.set(id, (samples.get(id) ?? 0) + 1);

// Each sampled stack, innermost first, with its count: those under the tick alone.
const stacks = [];
for (const [id, count] of samples) {
  const names = [];
  for (let at = id; at !== undefined; at = parent.get(at)) names.push(nodes.get(at).callFrame.functionName);
  if (names.some((name) => under.test(name))) stacks.push({names, count});
}
const total = stacks.reduce((sum, {count}) => sum + count, 0);
const own = new Map(), whole = new Map(), callers = new Map();
const add = (map, key, count) => map.set(key, (map.get(key) ?? 0) + count);
for (const {names, count} of stacks) {
  add(own, names[0], count);
  for (const name of new Set(names)) add(whole, name, count);
  const at = callersOf ? names.findIndex((name) => name.includes(callersOf)) : -1;
  if (at >= 0) add(callers, names.slice(at, at + 4).join('  <-  '), count);
}
const print = (title, map, rows) => {
  console.log(`${title}`);
  for (const [name, count] of [...map].sort((a, b) => b[1] - a[1]).slice(0, rows))
    console.log(`${(100 * count / total).toFixed(1).padStart(5)} %  ${name.slice(0, 150)}`);
};
console.log(`${total} samples under the tick`);
print('Own time:', own, 25);
print('With what they call:', whole, 25);
if (callersOf) print(`Who calls ${callersOf}:`, callers, 10);
