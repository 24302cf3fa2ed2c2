// Writes the site folder from the built files: every file but the page (and the service
// worker, whose address must stay) under a name with the hash of its content, the page and
// the service worker told those names, and the service worker's cache named by the hash of
// the whole site. So a browser that keeps an old build's files never pairs them with a new
// build's, and a build that changed nothing keeps its names.
//   node make_site.mjs SITE_DIR NAME=PATH...   (index.html, sw.js, manifest.webmanifest among them)
import {createHash} from 'node:crypto';
import {mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {extname, join, basename} from 'node:path';

const [siteDir, ...pairs] = process.argv.slice(2);
const sources = Object.fromEntries(pairs.map((p) => p.split(/=(.*)/s).slice(0, 2)));
const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 12);
const hashed = (name, bytes) => {
  const ext = extname(name);
  return basename(name, ext) + '.' + hashOf(bytes) + ext;
};

// An old build's files would only be kept by nothing: the folder holds this build alone.
mkdirSync(siteDir, {recursive: true});
for (const old of readdirSync(siteDir)) rmSync(join(siteDir, old), {recursive: true, force: true});

const names = {};
const write = (name, bytes) => { writeFileSync(join(siteDir, name), bytes); return name; };
const plain = ['index.html', 'sw.js', 'manifest.webmanifest'];
for (const [name, path] of Object.entries(sources)) {
  if (plain.includes(name)) continue;
  const bytes = readFileSync(path);
  names[name] = write(hashed(name, bytes), bytes);
}
// The manifest names the icon, and the page names the manifest: each after what it names.
const manifest = readFileSync(sources['manifest.webmanifest'], 'utf8').replaceAll('"icon.svg"', JSON.stringify(names['icon.svg']));
names['manifest.webmanifest'] = write(hashed('manifest.webmanifest', manifest), manifest);

let page = readFileSync(sources['index.html'], 'utf8');
const fileList = /(<script id="site-files" type="application\/json">)[^<]*(<\/script>)/;
if (!fileList.test(page)) throw new Error('index.html has no site-files list');
page = page.replace(fileList, (_, open, close) => open + '\n' + JSON.stringify(names) + '\n' + close);
for (const name of ['manifest.webmanifest', 'icon.svg']) page = page.replaceAll(`href="${name}"`, `href="${names[name]}"`);
write('index.html', page);

const version = hashOf(Object.values(names).join('\n') + '\n' + page);
const site = JSON.stringify({version, files: Object.values(names)});
const worker = readFileSync(sources['sw.js'], 'utf8');
const siteLine = /^const SITE = .*;$/m;
if (!siteLine.test(worker)) throw new Error('sw.js has no SITE line');
write('sw.js', worker.replace(siteLine, `const SITE = ${site};`));
console.log(`Built ${siteDir} (version ${version})`);
