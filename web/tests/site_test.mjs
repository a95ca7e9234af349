// The web version in Debian's Chromium: pages equal the command line's byte
// for byte, through Listavo.convert and through the site's controls; refusals
// show in the page; the download is the single-file page; the site works from
// a folder and offline; nothing is fetched from elsewhere.
//
//   node site_test.mjs SITE_DIR LISTAVO_CLI [CORPUS_DIR]
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';
import { guardRequests, launch, serve } from './browser.mjs';
import { badPrograms, goodPrograms } from './programs.mjs';

const [siteArg, cliArg, corpusArg] = process.argv.slice(2);
if (!siteArg || !cliArg) {
  console.error('usage: node site_test.mjs SITE_DIR LISTAVO_CLI [CORPUS_DIR]');
  process.exit(2);
}
const SITE = resolve(siteArg);
const CLI = resolve(cliArg);
const work = mkdtempSync(join(tmpdir(), 'listavo-web-test-'));

// Option mixes, in the names Listavo.convert takes.
const MIXES = [
  {},
  { links: false, lowerCase: false, doubleSize: false, format: false, lineBreak: false, indented: false,
    syntaxHighlighting: false, lineSpacing: false },
  { lowerCase: true, lineSpacing: true, links: false },
  { syntaxHighlighting: false, lineBreak: false, singleFile: true },
  { indented: false, format: false, doubleSize: false, copyFont: false },
  { singleFile: true, lowerCase: true, links: true, syntaxHighlighting: false },
  { xref: true, withProgram: true },
  { xref: true, links: false, withProgram: true, singleFile: true },
];
const SITE_OPTIONS = ['links', 'lowerCase', 'doubleSize', 'format', 'lineBreak', 'indented',
  'syntaxHighlighting', 'lineSpacing'];

function flags(options) {
  return Object.entries(options).map(([name, on]) =>
    (on ? '--' : '--no-') + name.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase()));
}

function writeProgram(name, bytes) {
  const path = join(work, name);
  writeFileSync(path, bytes);
  return path;
}

// What the command line writes for the program file at `path`.
function cliPage(path, options, extra = []) {
  const run = spawnSync(CLI, [...flags(options), ...extra, '-o', '-', path]);
  assert.equal(run.status, 0, `${CLI} ${path}: ${run.stderr}`);
  return run.stdout;
}

function cliRefusal(path) {
  const run = spawnSync(CLI, ['-o', '-', path], { encoding: 'utf8' });
  assert.equal(run.status, 1, `${path} should be refused`);
  return run.stderr.trim();
}

function corpusPrograms() {
  if (!corpusArg || !existsSync(corpusArg)) return [];
  const files = [];
  for (const sub of readdirSync(corpusArg, { withFileTypes: true })) {
    if (!sub.isDirectory() || sub.name === 'ref') continue;
    for (const f of readdirSync(join(corpusArg, sub.name))) if (f.endsWith('.prg')) files.push(join(corpusArg, sub.name, f));
  }
  files.sort();
  const step = Math.max(1, Math.floor(files.length / 12));
  return files.filter((_, i) => i % step === 0).slice(0, 12);
}

// ---- helpers inside the page ----------------------------------------------

async function open(browser, url) {
  const page = await browser.newPage();
  const escaped = await guardRequests(page, [new URL(url).protocol === 'file:' ? 'file:' : new URL(url).origin]);
  page.on('pageerror', (e) => { throw new Error('page error: ' + e.message); });
  await page.goto(url);
  await page.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
  return { page, escaped };
}

const convertIn = (page, bytes, name, options) =>
  page.evaluate((data, n, o) => Listavo.convert(new Uint8Array(data), n, o), Array.from(bytes), name, options);

// The bytes the preview frame shows, once it shows a page other than `before`.
async function previewBytes(page, before = null) {
  await page.waitForFunction((b) => {
    const src = document.getElementById('preview').src;
    return src.startsWith('blob:') && src !== b;
  }, { timeout: 10000 }, before);
  return page.evaluate(async () => {
    const response = await fetch(document.getElementById('preview').src);
    return { src: document.getElementById('preview').src, bytes: Array.from(new Uint8Array(await response.arrayBuffer())) };
  });
}

const previewSrc = (page) => page.$eval('#preview', (f) => f.src);

async function uploadFile(page, path) {
  const before = await previewSrc(page);
  const input = await page.$('#fileInput');
  await input.uploadFile(path);
  return before;
}

async function dropFile(page, bytes, name) {
  const before = await previewSrc(page);
  await page.evaluate((data, n) => {
    const dt = new DataTransfer();
    dt.items.add(new File([new Uint8Array(data)], n));
    const zone = document.getElementById('dropZone');
    for (const type of ['dragenter', 'dragover', 'drop']) {
      zone.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: dt }));
    }
  }, Array.from(bytes), name);
  return before;
}

async function siteOptions(page) {
  return page.evaluate((ids) => Object.fromEntries(ids.map((id) => [id, document.getElementById(id).checked])),
    SITE_OPTIONS);
}

// ---- the tests ---------------------------------------------------------------

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

test('Listavo.convert gives the command line\'s page and listing for every option mix', async ({ http }) => {
  const { page, escaped } = await open(http.browser, http.url);
  const version = await page.evaluate(() => Listavo.version);
  assert.equal(version, spawnSync(CLI, ['--version'], { encoding: 'utf8' }).stdout.trim().split(' ').pop());
  const programs = Object.entries(goodPrograms).map(([name, bytes]) => ({ name, path: writeProgram(name, bytes), bytes }));
  for (const path of corpusPrograms()) programs.push({ name: path, path, bytes: readFileSync(path) });
  let compared = 0;
  for (const p of programs) {
    for (const options of p.path.startsWith(work) ? MIXES : MIXES.slice(0, 2)) {
      const r = await convertIn(page, p.bytes, p.name, options);
      assert.ok(r.ok, `${p.name}: ${r.message}`);
      assert.equal(r.message, '');
      assert.deepEqual(Buffer.from(r.page, 'utf8'), cliPage(p.path, options), `${p.name} ${JSON.stringify(options)}`);
      ++compared;
    }
    const listing = await convertIn(page, p.bytes, p.name, { lowerCase: true });
    assert.deepEqual(Buffer.from(listing.listing, 'utf8'), cliPage(p.path, { lowerCase: true }, ['--listing']));
    assert.ok(listing.numberWidth >= 1 && listing.numberWidth <= 5);
  }
  assert.deepEqual(escaped, []);
  await page.close();
  return `${compared} pages of ${programs.length} programs equal`;
});

test('snippets and pictures are the command line\'s', async ({ http }) => {
  const { page, escaped } = await open(http.browser, http.url);
  const programs = Object.entries(goodPrograms).map(([name, bytes]) => ({ name, path: writeProgram(name, bytes), bytes }));
  for (const p of programs) {
    for (const options of [{}, { lineBreak: false, lowerCase: true, singleFile: true }]) {
      const r = await convertIn(page, p.bytes, p.name, options);
      assert.deepEqual(Buffer.from(r.snippet, 'utf8'), cliPage(p.path, options, ['--snippet']), `${p.name} snippet`);
      const svg = await page.evaluate((data, n, o) => Listavo.picture(new Uint8Array(data), n, o, { format: 'svg', scale: 3 }),
        Array.from(p.bytes), p.name, options);
      assert.equal(svg.type, 'image/svg+xml');
      assert.deepEqual(Buffer.from(svg.data, 'utf8'), cliPage(p.path, options, ['--svg', '--scale', '3']), `${p.name} svg`);
      // The browser compresses differently: the same file around the same pixels.
      const png = await page.evaluate(async (data, n, o) => {
        const r = await Listavo.picture(new Uint8Array(data), n, o);
        return { type: r.type, bytes: Array.from(r.data) };
      }, Array.from(p.bytes), p.name, options);
      assert.equal(png.type, 'image/png');
      const ours = pngParts(Buffer.from(png.bytes)), theirs = pngParts(cliPage(p.path, options, ['--png']));
      assert.deepEqual(ours, theirs, `${p.name} png`);
    }
  }
  const refused = await page.evaluate(() => Listavo.picture(new Uint8Array([1, 16, 0]), 'x', {}));
  assert.deepEqual([refused.ok, refused.data], [false, null]);
  await assert.rejects(page.evaluate(() => Listavo.picture(new Uint8Array(4), 'x', {}, { scale: 9 })), /scale/);
  assert.deepEqual(escaped, []);
  await page.close();
  return `${programs.length} programs`;
});

// A PNG's chunks with the image data decompressed, for files that differ only in compression.
function pngParts(file) {
  assert.deepEqual(file.subarray(0, 8), Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]));
  const parts = [];
  let idat = Buffer.alloc(0);
  for (let pos = 8; pos < file.length;) {
    const length = file.readUInt32BE(pos), type = file.toString('latin1', pos + 4, pos + 8);
    const body = file.subarray(pos + 8, pos + 8 + length);
    if (type === 'IDAT') idat = Buffer.concat([idat, body]);
    else parts.push([type, body.toString('hex')]);
    pos += 12 + length;
  }
  parts.push(['pixels', inflateSync(idat).toString('hex')]);
  return parts;
}

test('refused files carry the command line\'s texts, in the API and in the page', async ({ http }) => {
  const { page, escaped } = await open(http.browser, http.url);
  for (const bad of badPrograms) {
    const path = writeProgram(bad.name, bad.bytes);
    assert.equal(cliRefusal(path), `${path}: ${bad.message}`);
    const r = await convertIn(page, bad.bytes, bad.name, {});
    assert.deepEqual([r.ok, r.message, r.kind, r.page], [false, bad.message, bad.kind, ''], bad.name);

    await uploadFile(page, path);
    await page.waitForFunction((text) => document.getElementById('message').textContent === text, {}, bad.message);
    assert.equal(await page.$eval('#message', (m) => m.hidden), false);
    assert.equal(await page.$eval('#programName', (m) => m.textContent), '');
    assert.equal(await previewSrc(page), 'about:blank');
  }
  // Nothing loaded: the download says so instead of saving.
  await page.click('#downloadBtn');
  assert.equal(await page.$eval('#message', (m) => m.textContent), 'Open a Plus/4 BASIC program!');
  await assert.rejects(convertIn(page, [1, 2, 3, 4], 'x', { lowercase: true }), /unknown option "lowercase"/);
  await assert.rejects(convertIn(page, [1, 2, 3, 4], 'x', { links: 'no' }), /must be true or false/);
  assert.deepEqual(escaped, []);
  await page.close();
});

test('the site shows the sample, then files picked or dropped, as the command line\'s single-file pages', async ({ http }) => {
  const { page, escaped } = await open(http.browser, http.url);
  assert.equal(await page.$eval('#programName', (m) => m.textContent), 'A sample "Hello World!"');
  const sample = Buffer.from(await page.evaluate(() => Array.from(Listavo.sampleProgram)));
  const samplePath = writeProgram('HelloWorld.prg', sample);
  let shown = await previewBytes(page);
  let options = await siteOptions(page);
  assert.deepEqual(Buffer.from(shown.bytes), cliPage(samplePath, options, ['--single-file']));
  // The frame draws with the font the page carries.
  const fontLoaded = await page.evaluate(async () => {
    const doc = document.getElementById('preview').contentDocument;
    await doc.fonts.ready;
    return [...doc.fonts].some((f) => f.family.includes('C64 Pro Mono Local') && f.status === 'loaded');
  });
  assert.ok(fontLoaded, 'the preview has not loaded the page\'s font');

  const jumps = writeProgram('jumps.prg', goodPrograms['jumps.prg']);
  let before = await uploadFile(page, jumps);
  shown = await previewBytes(page, before);
  assert.deepEqual(Buffer.from(shown.bytes), cliPage(jumps, options, ['--single-file']));
  assert.equal(await page.$eval('#programName', (m) => m.textContent), 'jumps.prg');
  assert.equal(await page.$eval('#message', (m) => m.hidden), true);

  // Keyboard: from the open button to the links box and on to lower case, toggled with the space bar.
  await page.focus('#openBtn');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'links');
  await page.keyboard.press('Tab');
  before = shown.src;
  await page.keyboard.press('Space');
  options = await siteOptions(page);
  assert.equal(options.lowerCase, true);
  shown = await previewBytes(page, before);
  assert.deepEqual(Buffer.from(shown.bytes), cliPage(jumps, options, ['--single-file']));

  // A line-number link moves inside the frame and leaves the site where it is.
  const target = await page.evaluate(async () => {
    const frame = document.getElementById('preview');
    const link = frame.contentDocument.querySelector('a[href^="#L"]');
    link.click();
    await new Promise((r) => setTimeout(r, 100));
    return { href: link.getAttribute('href'), at: frame.contentWindow.location.href, frameSrc: frame.src };
  });
  assert.equal(target.at, target.frameSrc + target.href);
  assert.equal(page.url(), http.url);

  const dropped = 'all bytes.prg';
  before = await dropFile(page, goodPrograms[dropped], dropped);
  await page.click('#syntaxHighlighting');
  shown = await previewBytes(page, before);
  options = await siteOptions(page);
  assert.equal(options.syntaxHighlighting, false);
  assert.equal(await page.$eval('#programName', (m) => m.textContent), dropped);
  assert.deepEqual(Buffer.from(shown.bytes), cliPage(writeProgram(dropped, goodPrograms[dropped]), options, ['--single-file']));

  assert.deepEqual(escaped, []);
  await page.close();
});

test('the download is the single-file page, named after the program', async ({ http }) => {
  const { page, escaped } = await open(http.browser, http.url);
  const downloads = mkdtempSync(join(work, 'downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const jumps = writeProgram('jumps.prg', goodPrograms['jumps.prg']);
  const before = await uploadFile(page, jumps);
  await previewBytes(page, before);
  await page.click('#doubleSize');
  const options = await siteOptions(page);
  await page.click('#downloadBtn');
  const saved = join(downloads, 'jumps.html');
  for (let i = 0; i < 100 && !existsSync(saved); ++i) await new Promise((r) => setTimeout(r, 100));
  const expected = cliPage(jumps, options, ['--single-file']);
  assert.ok(expected.includes('data:font/woff;base64,'));
  assert.deepEqual(readFileSync(saved), expected);
  assert.deepEqual(escaped, []);
  await page.close();
});

test('the site works from its folder over file://, and offline once loaded', async ({ http }) => {
  const file = await open(http.browser, pathToFileURL(join(SITE, 'index.html')).href);
  const r = await convertIn(file.page, goodPrograms['jumps.prg'], 'jumps.prg', {});
  assert.ok(r.ok);
  assert.equal(await file.page.$eval('#programName', (m) => m.textContent), 'A sample "Hello World!"');
  const shown = await previewBytes(file.page);
  assert.ok(Buffer.from(shown.bytes).includes('<title>HelloWorld</title>'));
  assert.deepEqual(file.escaped, []);
  await file.page.close();

  // The service worker keeps the files; without a network the site still starts.
  const page = await http.browser.newPage();
  await page.goto(http.url);
  await page.waitForSelector('html[data-ready="true"]');
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done, { once: true }));
    }
    return registration.active.state;
  });
  await page.setOfflineMode(true);
  await page.reload();
  await page.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
  assert.equal(await page.$eval('#programName', (m) => m.textContent), 'A sample "Hello World!"');
  await page.setOfflineMode(false);
  await page.close();
});

test('on a phone the page does not scroll sideways; the preview does', async ({ http }) => {
  const { page } = await open(http.browser, http.url);
  await page.setViewport({ width: 375, height: 740, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  const before = await previewSrc(page);
  await page.click('#lineBreak');  // long lines unbroken: wider than the phone
  await previewBytes(page, before);
  const m = await page.evaluate(async () => {
    const frame = document.getElementById('preview');
    await new Promise((r) => setTimeout(r, 200));
    const doc = frame.contentDocument.documentElement;
    return { page: document.documentElement.scrollWidth, view: window.innerWidth,
      frame: frame.getBoundingClientRect().width, inner: doc.scrollWidth, innerView: doc.clientWidth };
  });
  assert.ok(m.page <= m.view, `the page is ${m.page}px wide in a ${m.view}px window`);
  assert.ok(m.frame <= m.view);
  assert.ok(m.inner > m.innerView, 'the listing should scroll inside the frame');
  await page.close();
});

// ---- runner ------------------------------------------------------------------

const { browser, close } = await launch();
const server = await serve(SITE);
let failed = 0;
try {
  for (const t of tests) {
    const started = Date.now();
    try {
      const note = await t.fn({ http: { browser, url: server.url } });
      console.log(`ok   ${t.name} (${Date.now() - started} ms)${note ? ': ' + note : ''}`);
    } catch (e) {
      ++failed;
      console.log(`FAIL ${t.name}\n     ${(e && e.stack) || e}`);
    }
  }
} finally {
  await close();
  await server.close();
  if (!failed) rmSync(work, { recursive: true, force: true });
}
console.log(failed ? `${failed} of ${tests.length} failed (files kept in ${work})` : `all ${tests.length} passed`);
process.exit(failed ? 1 : 0);
