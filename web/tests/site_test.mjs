// The web version in Debian's Chromium: pages, zipped sites and texts equal the
// command line's byte for byte, through the API and through the site's
// controls; refusals show in the page and keep what was loaded; the download is
// the single-file page; the site works from a folder, offline and on a phone,
// and passes an accessibility audit; nothing is fetched from elsewhere.
//
//   node site_test.mjs SITE_DIR LISTAVO_CLI [CORPUS_DIR]
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';
import { guardRequests, launch, serve } from './browser.mjs';
import { badPrograms, goodPrograms, hex, manyLines, p00, program, t64 } from './programs.mjs';

const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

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
  { standardCharacters: true, lowerCase: true },
];
const SITE_OPTIONS = ['links', 'lowerCase', 'doubleSize', 'format', 'lineBreak', 'indented',
  'syntaxHighlighting', 'lineSpacing', 'xref', 'withProgram', 'standardCharacters'];

function flags(options) {
  return Object.entries(options).map(([name, on]) => typeof on === 'string' ? `--${name}=${on}` :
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
  // An image is published into a folder, whatever is wrong with it.
  const output = /\.d64$/.test(path) ? mkdtempSync(join(work, 'refused-')) : '-';
  const run = spawnSync(CLI, ['-o', output, path], { encoding: 'utf8' });
  assert.equal(run.status, 1, `${path} should be refused`);
  // Its reason; publishing an image adds that nothing was published, which the site never tries.
  return run.stderr.trim().split('\n')[0];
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

function cli(args, what) {
  const run = spawnSync(CLI, args);
  assert.ok(run.status === 0 || run.status === 1, `${what}: ${run.stderr}`);
  return run;
}

// The files in `dir`, by name.
function filesIn(dir) {
  return Object.fromEntries(readdirSync(dir).sort().map((f) => [f, readFileSync(join(dir, f))]));
}

// What `listavo-cli IMAGE -o DIR` writes, and what it tells.
function cliSite(imagePath, options) {
  const dir = mkdtempSync(join(work, 'cli-site-'));
  const run = cli([...flags(options), '-o', dir, imagePath], imagePath);
  return { files: filesIn(dir), stderr: run.stderr.toString(), status: run.status };
}

// The files of a zip archive, after unzip's own check of every entry.
function unzipped(bytes) {
  const zip = join(mkdtempSync(join(work, 'zip-')), 'site.zip');
  writeFileSync(zip, bytes);
  const check = spawnSync('unzip', ['-t', '-q', zip], { encoding: 'utf8' });
  assert.equal(check.status, 0, `unzip -t: ${check.stdout}${check.stderr}`);
  const dir = mkdtempSync(join(work, 'unzipped-'));
  assert.equal(spawnSync('unzip', ['-q', zip, '-d', dir]).status, 0);
  return filesIn(dir);
}

// A disk image made by cc1541: files [{ name, path, type }].
function disk(fileName, diskName, files, extension = 'd64') {
  const path = join(work, fileName);
  const args = ['-n', diskName.toLowerCase()];
  // cc1541 takes ASCII lower case for the machine's unshifted letters.
  for (const f of files) args.push('-f', f.name.toLowerCase(), '-T', f.type || 'PRG', '-w', f.path);
  const run = spawnSync('cc1541', [...args, path], { encoding: 'utf8' });
  assert.equal(run.status, 0, `cc1541: ${run.stderr}`);
  return path;
}

// A disk whose directory has greyed entries beside programs: a sequential
// file, and machine code under a short and a long name.
function greyedDisk() {
  return disk('greyed.d64', 'GREYED', [
    { name: 'JUMPS', path: writeProgram('jumps.prg', goodPrograms['jumps.prg']) },
    { name: 'NOTES', path: writeProgram('notes.seq', Buffer.from('HELLO\r')), type: 'SEQ' },
    { name: 'CODE', path: writeProgram('code.prg', Uint8Array.of(0x00, 0xc0, 0xa9, 0x00, 0x8d, 0x20, 0xd0, 0x60)) },
    { name: 'A LONGER NAME', path: join(work, 'code.prg') },
    { name: 'ALL BYTES', path: writeProgram('all.prg', goodPrograms['all bytes.prg']) },
  ]);
}

const haveTools = () => spawnSync('cc1541', ['-h']).error === undefined && spawnSync('unzip', ['-v']).error === undefined;

// Saves downloads of `page` into a fresh folder; `take(name, action)` runs the
// action and returns the bytes saved under `name`.
async function downloads(page) {
  const dir = mkdtempSync(join(work, 'downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
  return async (name, action) => {
    rmSync(join(dir, name), { force: true });
    await action();
    return downloaded(join(dir, name));
  };
}

// The bytes of a download once they are in its file, which may show before
// them; no download here is empty.
async function downloaded(path) {
  const written = () => existsSync(path) && statSync(path).size > 0;
  for (let i = 0; i < 100 && !written(); ++i) await new Promise((r) => setTimeout(r, 100));
  assert.ok(written(), `${path} was not downloaded`);
  return readFileSync(path);
}

// ---- helpers inside the page ----------------------------------------------

async function open(browser, url) {
  const page = await browser.newPage();
  const escaped = await guardRequests(page, [new URL(url).protocol === 'file:' ? 'file:' : new URL(url).origin]);
  page.on('pageerror', (e) => { throw new Error('page error: ' + e.message); });
  // The frame's body as the page has it: the site groups the listing's
  // lines into blocks of its own, which the page saved does not have.
  await page.evaluateOnNewDocument(() => {
    window.pageBody = (doc) => {
      const body = doc.body.cloneNode(true);
      for (const block of [...body.querySelectorAll('listavo-lines')]) block.replaceWith(...block.childNodes);
      return body;
    };
  });
  await page.goto(url);
  await page.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
  return { page, escaped };
}

const convertIn = (page, bytes, name, options) =>
  page.evaluate((data, n, o) => Listavo.convert(new Uint8Array(data), n, o), Array.from(bytes), name, options);

// The bytes of the page the preview frame shows (its data-page names them),
// once it shows a page other than `before`.
async function previewBytes(page, before = null) {
  await page.waitForFunction((b) => {
    const src = document.getElementById('preview').dataset.page || '';
    return src.startsWith('blob:') && src !== b;
  }, { timeout: 10000 }, before);
  return page.evaluate(async () => {
    const src = document.getElementById('preview').dataset.page;
    const response = await fetch(src);
    return { src, bytes: Array.from(new Uint8Array(await response.arrayBuffer())) };
  });
}

const previewSrc = (page) => page.$eval('#preview', (f) => f.dataset.page || '');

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
  // The page's bytes are its text's.
  assert.ok(await page.evaluate((data) => {
    const r = Listavo.convert(new Uint8Array(data), 'BIG.prg', {});
    return r.pageBytes instanceof Uint8Array && new TextDecoder().decode(r.pageBytes) === r.page &&
      Listavo.convert(new Uint8Array(3), 'x.prg', {}).pageBytes === null;
  }, Array.from(programs[0].bytes)));
  // A window of listing lines: those lines as the page has them, the others
  // empty, in every way of converting; a window that is none is refused.
  const windows = await page.evaluate((data, text) => {
    const bytes = new Uint8Array(data);
    const lines = (page) => page.split('\r\n');
    const windowed = (whole, part) => {
      const listed = whole.findIndex((l) => l.startsWith('<pre'));
      const kept = (i) => (i >= listed + 1 && i < listed + 3) || !whole[i].startsWith('<pre');
      return part.length === whole.length && part.every((l, i) => l === (kept(i) ? whole[i] : ''));
    };
    const window = { first: 1, count: 2 };
    const pairs = [[Listavo.convert(bytes, 'x.prg', {}), Listavo.convert(bytes, 'x.prg', {}, window)],
      [Listavo.convertText(text, 'x.txt', {}), Listavo.convertText(text, 'x.txt', {}, window)]];
    const refused = [{ first: -1, count: 1 }, { first: 0, count: 0 }, { first: 0.5, count: 1 }, null].map((w) => {
      try {
        Listavo.convert(bytes, 'x.prg', {}, w);
        return false;
      } catch (e) {
        return e instanceof TypeError;
      }
    });
    return { windowed: pairs.map(([whole, part]) => windowed(lines(whole.page), lines(part.page)) && part.pageBytes === null),
      refused };
  }, Array.from(goodPrograms['jumps.prg']), '10 print "a"\n20 goto 10\n30 rem\n40 end\n');
  assert.deepEqual(windows, { windowed: [true, true], refused: [true, true, true, true] });
  for (const p of programs) {
    for (const options of p.path.startsWith(work) ? MIXES : MIXES.slice(0, 2)) {
      const r = await convertIn(page, p.bytes, p.name, options);
      assert.ok(r.ok, `${p.name}: ${r.message}`);
      assert.equal(r.message, '');
      assert.deepEqual(Buffer.from(r.page, 'utf8'), cliPage(p.path, options), `${p.name} ${JSON.stringify(options)}`);
      ++compared;
    }
    // The machine found, and a machine chosen, as the command line lists them.
    for (const machine of ['auto', 'c128']) {
      const r = await convertIn(page, p.bytes, p.name, { machine });
      assert.deepEqual(Buffer.from(r.page, 'utf8'), cliPage(p.path, { machine }), `${p.name} as ${machine}`);
      if (machine === 'c128') assert.equal(r.machine, 'c128');
    }
    for (const options of [{ lowerCase: true }, { standardCharacters: true }]) {
      const listing = await convertIn(page, p.bytes, p.name, options);
      assert.deepEqual(Buffer.from(listing.listing, 'utf8'), cliPage(p.path, options, ['--listing']), JSON.stringify(options));
      assert.ok(listing.numberWidth >= 1 && listing.numberWidth <= 5);
    }
    // For forums and READMEs: the converter's texts, with no private-use character in them.
    const r = await convertIn(page, p.bytes, p.name, {});
    for (const [field, flag] of [['bbcode', '--bbcode'], ['markdown', '--markdown']]) {
      assert.deepEqual(Buffer.from(r[field], 'utf8'), cliPage(p.path, {}, [flag]), `${p.name} ${flag}`);
      assert.ok(!/[\uE000-\uF8FF]/u.test(r[field]), `${p.name} ${flag} holds a private-use character`);
    }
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

test('a refused file is named and keeps the program loaded; the API gives the command line\'s texts', async ({ http }) => {
  const { page, escaped } = await open(http.browser, http.url);
  const jumps = writeProgram('jumps.prg', goodPrograms['jumps.prg']);
  const shown = await previewBytes(page, await uploadFile(page, jumps));
  const hugeImage = { name: 'huge.d64', bytes: new Uint8Array(5 << 20), kind: 'error' };
  const badImage = { name: 'broken.d64', bytes: new Uint8Array(1000), kind: 'error' };
  for (const bad of [...badPrograms, hugeImage, badImage]) {
    const path = writeProgram(bad.name, bad.bytes);
    const cliText = cliRefusal(path).split(work + '/').join('');
    if (bad.message) {
      assert.equal(cliText, `${bad.name}: ${bad.message}`);
      const r = await convertIn(page, bad.bytes, bad.name, {});
      assert.deepEqual([r.ok, r.message, r.kind, r.page], [false, bad.message, bad.kind, ''], bad.name);
    }
    await uploadFile(page, path);
    await page.waitForFunction((text) => document.getElementById('message').textContent === text, { timeout: 5000 },
      cliText);
    assert.equal(await page.$eval('#message', (m) => m.hidden), false);
    assert.equal(await page.$eval('#programName', (m) => m.textContent), 'jumps.prg', bad.name);
    assert.equal(await previewSrc(page), shown.src, `${bad.name} replaced the preview`);
    await page.waitForFunction((text) => document.getElementById('announce').textContent === text, {}, cliText);
  }
  // What is still loaded still downloads.
  const take = await downloads(page);
  assert.deepEqual(await take('jumps.html', () => page.click('#downloadBtn')), Buffer.from(shown.bytes));
  await assert.rejects(convertIn(page, [1, 2, 3, 4], 'x', { lowercase: true }), /unknown option "lowercase"/);
  await assert.rejects(convertIn(page, [1, 2, 3, 4], 'x', { links: 'no' }), /must be true or false/);
  await assert.rejects(convertIn(page, [1, 2, 3, 4], 'x', { machine: 'c16' }), /"machine" must be one of auto, plus4/);
  assert.deepEqual(escaped, []);
  await page.close();

  // With nothing loaded (a sample that fails), a download asks for a program of any machine.
  const empty = await http.browser.newPage();
  await empty.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'Listavo', { configurable: true, set(api) {
      api.ready = api.ready.then((l) => Object.assign(l, { sampleProgram: Uint8Array.of(1, 16, 0) }));
      Object.defineProperty(window, 'Listavo', { value: api, writable: true, configurable: true });
    } });
  });
  await empty.goto(http.url);
  await empty.waitForSelector('html[data-ready="true"]');
  await empty.click('#downloadBtn');
  assert.equal(await empty.$eval('#message', (m) => m.textContent), 'Open a Commodore BASIC program!');
  await empty.close();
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

  // Keyboard: from the open button past the paste panel and the machine to
  // the links box and on to lower case, toggled with the space bar.
  await page.focus('#openBtn');
  for (const id of ['pasteSummary', 'machine', 'links']) {
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), id);
  }
  await page.keyboard.press('Tab');
  before = shown.src;
  await page.keyboard.press('Space');
  options = await siteOptions(page);
  assert.equal(options.lowerCase, true);
  shown = await previewBytes(page, before);
  assert.deepEqual(Buffer.from(shown.bytes), cliPage(jumps, options, ['--single-file']));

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
  const expected = cliPage(jumps, options, ['--single-file']);
  assert.ok(expected.includes('data:font/woff;base64,'));
  assert.deepEqual(await downloaded(join(downloads, 'jumps.html')), expected);
  // A long program shows the lines in sight of a change first; a download
  // in the same moment is still the whole page of the options chosen.
  const long = writeProgram('long.prg', manyLines(1500));
  await previewBytes(page, await uploadFile(page, long));
  await page.evaluate(() => {
    document.getElementById('lowerCase').click();
    document.getElementById('downloadBtn').click();
  });
  assert.deepEqual(await downloaded(join(downloads, 'long.html')), cliPage(long, await siteOptions(page), ['--single-file']));
  assert.deepEqual(escaped, []);
  await page.close();
});

test('the site works from its folder over file://, and offline once loaded', async ({ http }) => {
  const file = await open(http.browser, pathToFileURL(join(SITE, 'index.html')).href);
  const r = await convertIn(file.page, goodPrograms['jumps.prg'], 'jumps.prg', {});
  assert.ok(r.ok);
  assert.equal(await file.page.$eval('#programName', (m) => m.textContent), 'A sample "Hello World!"');
  // The preview's credit links open beside the site; its line links stay inside.
  const long = writeProgram('long.prg', longProgram());
  await (await file.page.$('#fileInput')).uploadFile(long);
  const links = await file.page.waitForFunction(() => {
    const doc = document.getElementById('preview').contentDocument;
    const all = doc && doc.title === 'long' ? [...doc.querySelectorAll('a[href]')] : [];
    return all.length && all.map((a) => [a.getAttribute('href').startsWith('#'), a.target]);
  }, { timeout: 10000 });
  const kinds = await links.jsonValue();
  // The credit line links out only where the build was given real addresses.
  assert.ok(kinds.every(([inside, target]) => target === (inside ? '' : '_blank')), JSON.stringify(kinds));
  const scrolled = await file.page.evaluate(() => {
    const doc = document.getElementById('preview').contentDocument;
    const site = window.scrollY;
    doc.querySelector('a[href^="#"]').click();
    return [doc.scrollingElement.scrollTop > 0, window.scrollY - site, location.href.includes('#')];
  });
  assert.deepEqual(scrolled, [true, 0, false]);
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
  // A network that takes connections and never answers does not hold the start.
  http.hang(true);
  try {
    await page.reload({ timeout: 20000 });
    await page.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
  } finally {
    http.hang(false);
  }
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

test('on a phone the directory\'s entries are a finger tall and their notes show whole', async ({ http }) => {
  if (!haveTools()) return 'skipped: cc1541 missing';
  const { page } = await open(http.browser, http.url);
  await page.setViewport({ width: 360, height: 740, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  await previewBytes(page, await uploadFile(page, greyedDisk()));
  const m = await page.evaluate(() => {
    const list = document.getElementById('directory');
    list.scrollIntoView();
    const box = list.getBoundingClientRect();
    const [left, right] = [box.left + list.clientLeft, box.left + list.clientLeft + list.clientWidth];
    const rows = [...list.querySelectorAll('.entry, .greyed')].map((e) => [e.textContent, e.getBoundingClientRect().height]);
    // Every piece of every note inside the list's visible width.
    const notes = [...list.querySelectorAll('.reason, .machine')].map((n) => [n.textContent,
      [...n.getClientRects()].every((r) => r.left >= left - 0.5 && r.right <= right + 0.5)]);
    return { rows, notes, scrolled: list.scrollLeft };
  });
  assert.equal(m.rows.length, 5);
  for (const [text, height] of m.rows) assert.ok(height >= 44, `"${text}" is ${height}px tall`);
  assert.equal(m.notes.length, 5);
  for (const [text, whole] of m.notes) assert.ok(whole, `the note "${text}" runs out of sight`);
  assert.equal(m.scrolled, 0);
  await page.close();
});

// 200 lines, the first jumping to line 190.
const longProgram = () => program([[1, hex('89 31 39 30')],
  ...Array.from({ length: 199 }, (_, i) => [i + 2, hex('99 22 48 49 22')])]);

test('disk and tape images: the directory as the machine lists it, entries open, the zip is the command line\'s site', async ({ http }) => {
  if (!haveTools()) return 'skipped: cc1541 or unzip missing';
  const { page, escaped } = await open(http.browser, http.url);
  const jumps = writeProgram('jumps.prg', goodPrograms['jumps.prg']);
  const allBytes = writeProgram('all.prg', goodPrograms['all bytes.prg']);
  const code = writeProgram('code.prg', Uint8Array.of(0x00, 0xc0, 0xa9, 0x00, 0x8d, 0x20, 0xd0, 0x60));
  const notes = writeProgram('notes.seq', Buffer.from('HELLO\r'));
  const programs = corpusPrograms().slice(0, 4).map((path, i) => ({ name: `CORPUS ${i}`, path }));
  const d64 = disk('games.d64', 'GAMES', [{ name: 'JUMPS', path: jumps }, { name: 'NOTES', path: notes, type: 'SEQ' },
    { name: 'CODE', path: code }, { name: 'ALL BYTES', path: allBytes }, ...programs]);

  // The directory, greyed entries with their reasons; the first program shows.
  let before = await uploadFile(page, d64);
  let shown = await previewBytes(page, before);
  const dir = await page.evaluate(() => [...document.querySelectorAll('#directory li')].map((li) => ({
    text: li.querySelector('.entry, .line').textContent, button: !!li.querySelector('button'),
    reason: li.querySelector('.reason') ? li.querySelector('.reason').textContent : null })));
  assert.equal(dir.length, 4 + programs.length + 2);
  assert.ok(dir[0].text.startsWith('0 '), dir[0].text);
  assert.match(dir.at(-1).text, /BLOCKS FREE\.$/);
  assert.deepEqual(dir.slice(1, 5).map((l) => [l.button, !!l.reason]), [[true, false], [false, true], [false, true], [true, false]]);
  assert.match(dir[2].reason, /SEQ/);
  assert.equal(await page.$eval('#directory', (d) => getComputedStyle(d).fontFamily.includes('Listavo PETSCII')), true);
  const names = await page.evaluate((d) => Listavo.openImage(new Uint8Array(d), 'games.d64').lines.map((l) => [l.name, l.spoken, l.file]),
    Array.from(readFileSync(d64)));
  assert.deepEqual(names[4].slice(1), ['ALL BYTES', 'ALL_BYTES']);
  assert.equal(await page.$eval('#programName', (m) => m.textContent), `games.d64 › ${names[1][0]}`);
  assert.equal(await page.$eval('#announce', (m) => m.textContent), `Opened games.d64: ${2 + programs.length} BASIC programs. Loaded JUMPS.`);
  assert.equal(await page.$eval('#siteDownloadBtn', (b) => b.hidden), false);

  let options = await siteOptions(page);
  const singles = cliSite(d64, { ...options, singleFile: true });
  assert.match(singles.stderr, /NOTES/);
  assert.deepEqual(Buffer.from(shown.bytes), singles.files['JUMPS.html']);
  // Enter on an entry loads it, as a click does.
  before = shown.src;
  await page.focus('#directory li:nth-child(5) button');
  await page.keyboard.press('Enter');
  shown = await previewBytes(page, before);
  assert.deepEqual(Buffer.from(shown.bytes), singles.files['ALL_BYTES.html']);
  assert.equal(await page.$eval('#programName', (m) => m.textContent), `games.d64 › ${names[4][0]}`);

  // The zip holds what the command line writes for the same options.
  const take = await downloads(page);
  await page.click('#lowerCase');
  options = await siteOptions(page);
  const zip = unzipped(await take('games.zip', () => page.click('#siteDownloadBtn')));
  const site = cliSite(d64, options);
  assert.deepEqual(Object.keys(zip), Object.keys(site.files));
  for (const name of Object.keys(site.files)) assert.deepEqual(zip[name], site.files[name], name);
  assert.ok(zip['index.html'].includes('JUMPS.html'));
  assert.equal(await page.$eval('#message', (m) => m.textContent), site.stderr.trim().split(work + '/').join(''));

  // Other images through the API: a double-sided disk, a tape, a PC64 file.
  const d81 = disk('big.d81', 'BIG', [{ name: 'LONG', path: writeProgram('long.prg', longProgram()) }], 'd81');
  const tape = writeProgram('tape.t64', t64('TAPE', 'JUMPS', goodPrograms['jumps.prg']));
  const pc64 = writeProgram('jumps.p00', p00('JUMPS', goodPrograms['jumps.prg']));
  for (const path of [d81, tape, pc64]) {
    const name = path.slice(work.length + 1);
    const bytes = Array.from(readFileSync(path));
    const r = await page.evaluate((data, n) => {
      const zipped = Listavo.imageSite(new Uint8Array(data), n, {});
      return { dir: Listavo.openImage(new Uint8Array(data), n), zip: Array.from(zipped.zip), message: zipped.message };
    }, bytes, name);
    assert.ok(r.dir.ok && r.dir.lines.some((l) => l.ok), name);
    const expected = cliSite(path, {});
    const got = unzipped(Buffer.from(r.zip));
    assert.deepEqual(Object.keys(got), Object.keys(expected.files), name);
    for (const f of Object.keys(got)) assert.deepEqual(got[f], expected.files[f], `${name} ${f}`);
  }
  // A program opened after the image takes its place.
  await previewBytes(page, await uploadFile(page, jumps));
  assert.deepEqual(await page.evaluate(() => ['imagePanel', 'siteDownloadBtn'].map((id) => document.getElementById(id).hidden)),
    [true, true]);
  // A program file is no image.
  assert.equal(await page.evaluate((d) => Listavo.openImage(new Uint8Array(d), 'jumps.prg'),
    Array.from(goodPrograms['jumps.prg'])), null);
  assert.deepEqual(escaped, []);
  await page.close();
  return `${programs.length} corpus programs on the disk`;
});

test('text listings open, paste and come back as --tokenize and --text make them', async ({ http }) => {
  const { page, escaped } = await open(http.browser, http.url);
  const context = http.browser.defaultBrowserContext();
  await context.overridePermissions(http.url.replace(/\/$/, ''), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const take = await downloads(page);
  // The file picker offers what the core opens, the whole P00 family too.
  const accept = (await page.$eval('#fileInput', (i) => i.accept)).split(',');
  for (const ext of ['.prg', '.d64', '.d81', '.t64', '.p00', '.p01', '.s00', '.txt', '.bas']) assert.ok(accept.includes(ext), ext);
  // Which names open as text listings is the core's to say, as in the windows.
  const names = ['a.txt', 'B.BAS', 'x.prg', '.txt', 'dir.txt/x.prg', 'game.bas.prg'];
  assert.deepEqual(await page.evaluate((all) => all.map((n) => Listavo.isTextListing(n)), names),
    [true, true, false, false, false, false]);
  // Texts the command line wrote of held-out programs, and one typed with abbreviations.
  const texts = [];
  for (const path of [...corpusPrograms().slice(0, 3), writeProgram('jumps.prg', goodPrograms['jumps.prg'])]) {
    const run = spawnSync(CLI, ['--text', '-o', '-', path]);
    if (run.status === 0) texts.push(writeProgram(`held${texts.length}.txt`, run.stdout));
  }
  texts.push(writeProgram('typed.bas', '10 ?"HELLO {red}WORLD{$c1}":gO20\n20 fOi=1to10:nE\n'));
  for (const path of texts) {
    const prgPath = path.replace(/\.(txt|bas)$/, '.prg');
    cli(['--tokenize', '-o', prgPath, path], path);
    const before = await uploadFile(page, path);
    const shown = await previewBytes(page, before);
    const options = await siteOptions(page);
    // A text names no machine: Automatic lists it as the one it was tokenized for, the Plus/4.
    assert.deepEqual(Buffer.from(shown.bytes), cliPage(prgPath, options, ['--single-file', '--machine=plus4']), path);
    const stem = path.slice(work.length + 1).replace(/\.\w+$/, '');
    assert.deepEqual(await take(stem + '.prg', () => page.click('#prgDownloadBtn')), readFileSync(prgPath));
    const text = spawnSync(CLI, ['--text', '--machine=plus4', '-o', '-', prgPath]).stdout;
    assert.deepEqual(await take(stem + '.txt', () => page.click('#textDownloadBtn')), text);
  }
  // Copy as text puts --text's form on the clipboard; a .prg has no .prg download.
  const jumps = writeProgram('jumps.prg', goodPrograms['jumps.prg']);
  await previewBytes(page, await uploadFile(page, jumps));
  assert.equal(await page.$eval('#prgDownloadBtn', (b) => b.hidden), true);
  await page.click('#textCopyBtn');
  await page.waitForFunction(() => document.getElementById('announce').textContent.includes('copied'));
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
    spawnSync(CLI, ['--text', '-o', '-', jumps], { encoding: 'utf8' }).stdout);

  // Bytes after the program's end stay out of the text, with the command line's warning.
  const tail = writeProgram('tail.prg', Buffer.concat([Buffer.from(goodPrograms['jumps.prg']), Buffer.from([0xea, 0x60])]));
  await previewBytes(page, await uploadFile(page, tail));
  const tailRun = spawnSync(CLI, ['--text', '-o', '-', tail], { encoding: 'utf8' });
  assert.equal(await take('tail.txt', () => page.click('#textDownloadBtn')).then(String), tailRun.stdout);
  assert.equal(await page.$eval('#message', (m) => m.textContent), tailRun.stderr.trim().split(work + '/').join(''));

  // Paste from the clipboard, and through the box.
  const pasted = '10 print "pasted"\n20 goto 10\n';
  const pastedPrg = writeProgram('pasted.prg', spawnSync(CLI, ['--tokenize', '-o', '-', writeProgram('pasted.txt', pasted)]).stdout);
  await page.evaluate((t) => navigator.clipboard.writeText(t), pasted);
  let before = await previewSrc(page);
  await page.click('#pastePanel summary');
  await page.click('#clipboardBtn');
  let shown = await previewBytes(page, before);
  assert.deepEqual(Buffer.from(shown.bytes), cliPage(pastedPrg, await siteOptions(page), ['--single-file']));
  assert.equal(await page.$eval('#programName', (m) => m.textContent), 'Pasted listing');
  // Bad text is refused with the tokenizer's reason; the pasted program stays.
  await page.$eval('#pasteText', (t) => { t.value = '10 print\n5 goto 10\n'; });
  await page.click('#pasteConvertBtn');
  const refusal = spawnSync(CLI, ['--tokenize', '-o', '-', writeProgram('bad.txt', '10 print\n5 goto 10\n')], { encoding: 'utf8' });
  assert.equal(await page.$eval('#message', (m) => m.textContent),
    refusal.stderr.trim().split(work + '/').join('').replace(/^bad\.txt/, 'pasted.txt'));
  assert.equal(await previewSrc(page), shown.src);
  assert.deepEqual(escaped, []);
  await page.close();
});

test('on a phone a chosen file or its refusal comes into view; drops land anywhere, one file at a time', async ({ http }) => {
  const { page } = await open(http.browser, http.url);
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  const inView = (id) => page.$eval(id, (e) => {
    const r = e.getBoundingClientRect();
    return r.top >= 0 && r.top < window.innerHeight * 0.6;
  });
  for (const [name, bytes, where] of [['jumps.prg', goodPrograms['jumps.prg'], '#programName'],
    ['noise.prg', badPrograms[2].bytes, '#message']]) {
    await page.evaluate(() => window.scrollTo(0, 0));
    assert.equal(await inView('#result'), false, 'the result should start below the first screen');
    await uploadFile(page, writeProgram(name, bytes));
    await page.waitForFunction((n) => document.getElementById('announce').textContent.includes(n), {}, name);
    assert.ok(await inView(where), `${where} is not in view after ${name}`);
  }

  // A drop on the preview frame loads; several files give a message and change nothing.
  await page.setViewport({ width: 1280, height: 800 });
  const dropOn = (target, files) => page.evaluate((list, onFrame) => {
    const dt = new DataTransfer();
    for (const [n, data] of list) dt.items.add(new File([new Uint8Array(data)], n));
    const frame = document.getElementById('preview');
    const at = onFrame ? frame.contentDocument.body : document.getElementById('result');
    for (const type of ['dragenter', 'dragover', 'drop']) {
      at.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: dt }));
    }
  }, files.map(([n, b]) => [n, Array.from(b)]), target === 'frame');
  let before = await previewSrc(page);
  await dropOn('frame', [['all bytes.prg', goodPrograms['all bytes.prg']]]);
  const shown = await previewBytes(page, before);
  assert.equal(await page.$eval('#programName', (m) => m.textContent), 'all bytes.prg');
  await dropOn('page', [['a.prg', goodPrograms['jumps.prg']], ['b.prg', goodPrograms['jumps.prg']]]);
  assert.equal(await page.$eval('#message', (m) => m.textContent), 'Drop one file at a time: 2 files were dropped.');
  assert.equal(await previewSrc(page), shown.src);
  await page.close();
});

test('the preview keeps its place over option changes, and its line links scroll only the preview', async ({ http }) => {
  const { page, escaped } = await open(http.browser, http.url);
  await page.setViewport({ width: 1000, height: 600 });
  const long = writeProgram('long.prg', longProgram());
  await previewBytes(page, await uploadFile(page, long));
  if (!(await siteOptions(page)).links) await page.click('#links');
  await page.waitForFunction(() => document.getElementById('preview').contentDocument?.querySelector('a[href^="#L"]'));
  // The line at the top of the preview, and where its top is.
  const place = () => page.evaluate(() => {
    const doc = document.getElementById('preview').contentDocument;
    const s = doc.scrollingElement;
    const line = doc.elementFromPoint(doc.documentElement.clientWidth / 2, 2)?.closest('pre');
    return { line: line?.querySelector('[id]')?.id, y: line?.getBoundingClientRect().top, top: s.scrollTop, site: window.scrollY };
  });
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.evaluate(() => document.getElementById('preview').contentDocument.querySelector('a[href^="#L"]').click());
  const jumped = await place();
  assert.ok(jumped.top > 0, 'the link did not scroll the preview');
  assert.equal(jumped.site, 0, 'the link scrolled the site');
  assert.equal(page.url(), http.url);

  // Options that change the style, the lines or both: the frame keeps its
  // document and shows what a fresh load of the page would show.
  const frameSrc = await page.$eval('#preview', (f) => { f.contentDocument.kept = true; return f.src; });
  for (const box of ['lineSpacing', 'format', 'lowerCase']) {
    const before = await previewSrc(page);
    await page.click('#' + box);
    const shown = await previewBytes(page, before);
    const kept = await place();
    assert.equal(kept.line, jumped.line, box);
    assert.ok(Math.abs(kept.y - jumped.y) <= 1, `${box}: the top line moved from ${jumped.y} to ${kept.y}`);
    const same = await page.evaluate((bytes) => {
      const frame = document.getElementById('preview');
      const doc = frame.contentDocument;
      const fresh = new DOMParser().parseFromString(new TextDecoder().decode(new Uint8Array(bytes)), 'text/html');
      const rules = (sheet) => [...sheet.cssRules].map((r) => r.cssText);
      // The site sends links out of the preview to a new tab.
      for (const a of fresh.querySelectorAll('a[href]:not([href^="#"])')) Object.assign(a, { target: '_blank', rel: 'noopener' });
      const sheet = new frame.contentWindow.CSSStyleSheet();
      sheet.replaceSync(fresh.querySelector('style').textContent);
      return { reloaded: !doc.kept, title: doc.title === fresh.title, body: pageBody(doc).isEqualNode(fresh.body),
        style: JSON.stringify(rules(doc.styleSheets[0])) === JSON.stringify(rules(sheet)),
        font: [...doc.fonts].every((f) => f.status === 'loaded') };
    }, shown.bytes);
    assert.deepEqual(same, { reloaded: false, title: true, body: true, style: true, font: true }, box);
  }
  assert.equal(await page.$eval('#preview', (f) => f.src), frameSrc);
  assert.deepEqual(escaped, []);
  await page.close();
});

test('every option box turned on and off again brings back the preview it had', async ({ http }) => {
  const { page, escaped } = await open(http.browser, http.url);
  await previewBytes(page, await uploadFile(page, writeProgram('jumps.prg', goodPrograms['jumps.prg'])));
  // What the frame draws from: its live style rules, the body's elements,
  // and a line's computed look.
  const drawn = () => page.evaluate(() => {
    const doc = document.getElementById('preview').contentDocument;
    const look = doc.defaultView.getComputedStyle(doc.querySelector('pre'));
    return { rules: [...doc.styleSheets].flatMap((s) => [...s.cssRules].map((r) => r.cssText)),
      body: [...pageBody(doc).children].map((e) => e.outerHTML),
      look: [look.whiteSpace, look.lineHeight, look.fontSize, look.paddingLeft, look.textIndent] };
  });
  // The boxes and Copy buttons are the core's rows: every option the pages
  // do not fix has its box, captioned as the windows caption it.
  const controls = await page.evaluate(() => ({
    boxes: [...document.querySelectorAll('#options input[type=checkbox]')]
      .map((b) => [b.id, b.parentElement.textContent.trim()]),
    rows: Listavo.options.filter((o) => !o.fontFile)
      .sort((a, b) => (a.group === 'view' ? 0 : 1) - (b.group === 'view' ? 0 : 1)).map((o) => [o.name, o.caption]),
    copies: [...document.querySelectorAll('#copyButtons button[id$=CopyBtn]')].map((b) => b.textContent),
    copyRows: Listavo.outputs.filter((o) => o.text && o.copyCaption).map((o) => o.copyCaption),
  }));
  assert.deepEqual(controls.boxes, controls.rows);
  assert.deepEqual(controls.boxes.map(([id]) => id).sort(), [...SITE_OPTIONS].sort());
  assert.deepEqual(controls.copies, controls.copyRows);
  assert.ok(controls.copies.includes('Copy for forum (BBCode)') && controls.copies.includes('Copy as Markdown'));
  for (const box of SITE_OPTIONS) {
    const first = await previewBytes(page);
    const before = await drawn();
    await page.click('#' + box);
    const changed = await previewBytes(page, first.src);
    await page.click('#' + box);
    const back = await previewBytes(page, changed.src);
    assert.deepEqual(back.bytes, first.bytes, box);
    assert.deepEqual(await drawn(), before, `${box} on and off again left the preview as it was with ${box} on`);
  }
  assert.deepEqual(escaped, []);
  await page.close();
  return `${SITE_OPTIONS.length} boxes`;
});

test('each option box changed in place on a long program, scrolled to its middle, draws what a fresh load with the same options draws', async ({ http }) => {
  const { page, escaped } = await open(http.browser, http.url);
  const path = writeProgram('long.prg', manyLines(1500));
  await previewBytes(page, await uploadFile(page, path));
  await page.evaluate(() => {
    const s = document.getElementById('preview').contentDocument.scrollingElement;
    s.scrollTop = s.scrollHeight / 2;
  });
  const drawn = (p) => p.evaluate(() => {
    const doc = document.getElementById('preview').contentDocument;
    const look = (e) => { const c = doc.defaultView.getComputedStyle(e); return [c.whiteSpace, c.lineHeight, c.fontSize, c.color]; };
    return { rules: [...doc.styleSheets].flatMap((s) => [...s.cssRules].map((r) => r.cssText)),
      body: [...pageBody(doc).children].map((e) => e.outerHTML),
      looks: [...doc.querySelectorAll('pre')].filter((e, i, all) => i < 3 || i >= all.length - 3)
        .flatMap((e) => [...e.querySelectorAll('*')]).map(look),
      // Blocks drawn alone while the lines in sight changed, still so.
      alone: doc.querySelectorAll('[data-near]').length };
  });
  for (const box of SITE_OPTIONS) {
    // On, and on top of it off and on again: an update on an update.
    let shown = await previewBytes(page);
    for (let i = 0; i < 3; ++i) {
      await page.click('#' + box);
      shown = await previewBytes(page, shown.src);
    }
    const inPlace = await drawn(page);
    // A fresh page takes the options the first one stored.
    const fresh = await open(http.browser, http.url);
    const loaded = await previewBytes(fresh.page, await uploadFile(fresh.page, path));
    assert.deepEqual(shown.bytes, loaded.bytes, box);
    const again = await drawn(fresh.page);
    assert.equal(inPlace.body.length, again.body.length, box);
    assert.ok(inPlace.body.every((line, i) => line === again.body[i]),
      `${box}: the line ${inPlace.body.findIndex((line, i) => line !== again.body[i])} differs from a fresh load's`);
    assert.deepEqual(inPlace.rules, again.rules, box);
    assert.deepEqual(inPlace.looks, again.looks, box);
    assert.equal(inPlace.alone, 0, box);
    await fresh.page.close();
    await page.click('#' + box);
    await previewBytes(page, shown.src);
  }
  assert.deepEqual(escaped, []);
  await page.close();
  return `${SITE_OPTIONS.length} boxes`;
});

test('cross-reference, the program offered, standard characters, the snippet and the picture: the command line\'s, from the site\'s controls', async ({ http }) => {
  const { page, escaped } = await open(http.browser, http.url);
  await http.browser.defaultBrowserContext().overridePermissions(http.url.replace(/\/$/, ''),
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const take = await downloads(page);
  const jumps = writeProgram('jumps.prg', goodPrograms['jumps.prg']);
  let shown = await previewBytes(page, await uploadFile(page, jumps));
  const BOXES = ['xref', 'withProgram', 'standardCharacters'];
  assert.deepEqual(await page.$eval('#standardCharacters', (b) => [b.closest('label').textContent.trim(),
    document.getElementById(b.getAttribute('aria-describedby')).textContent]),
  ['Standard characters', '(graphics copy as Unicode text)']);
  for (const box of BOXES) {
    assert.equal(await page.$eval('#' + box, (b) => b.checked), false, `${box} is off by default`);
    await page.click('#' + box);
    shown = await previewBytes(page, shown.src);
  }
  const options = await siteOptions(page);
  const html = Buffer.from(shown.bytes);
  assert.deepEqual(html, cliPage(jumps, options, ['--single-file']));
  assert.ok(html.includes('title="used by') && html.includes('download="jumps.prg"') && html.includes('title="{clr}"'));
  // The preview's own link saves the program.
  const preview = await (await page.$('#preview')).contentFrame();
  assert.deepEqual(await take('jumps.prg', () => preview.click('a[download="jumps.prg"]')), readFileSync(jumps));

  await page.click('#snippetCopyBtn');
  await page.waitForFunction(() => document.getElementById('announce').textContent.includes('snippet'));
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
    cliPage(jumps, options, ['--single-file', '--snippet']).toString());
  const png = await take('jumps.png', () => page.click('#pictureDownloadBtn'));
  assert.deepEqual(pngParts(png), pngParts(cliPage(jumps, options, ['--png'])));

  if (haveTools()) {
    // An image's entry draws the same; its site offers every program beside
    // its page and in the index, as the command line publishes it.
    const d64 = disk('offered.d64', 'OFFERED', [{ name: 'JUMPS', path: jumps }, { name: 'LONG', path: writeProgram('long.prg', longProgram()) }]);
    await previewBytes(page, await uploadFile(page, d64));
    assert.deepEqual(pngParts(await take('JUMPS.png', () => page.click('#pictureDownloadBtn'))), pngParts(png));
    const zip = unzipped(await take('offered.zip', () => page.click('#siteDownloadBtn')));
    const site = cliSite(d64, options);
    assert.deepEqual(Object.keys(zip), Object.keys(site.files));
    for (const name of Object.keys(site.files)) assert.deepEqual(zip[name], site.files[name], name);
    assert.deepEqual(zip['JUMPS.prg'], readFileSync(jumps));
    assert.deepEqual(zip['LONG.txt'], spawnSync(CLI, ['--text', '-o', '-', writeProgram('long.prg', longProgram())]).stdout);
    for (const file of ['JUMPS.prg', 'JUMPS.txt', 'LONG.prg', 'LONG.txt']) {
      assert.ok(zip['index.html'].includes(`<a href="${file}" title="${file}">`), file);
    }
  }
  // The boxes are kept with the site's settings; put back, as the next tests expect the defaults.
  await page.reload();
  await page.waitForSelector('html[data-ready="true"]');
  assert.deepEqual(await siteOptions(page), options);
  for (const box of BOXES) await page.click('#' + box);
  assert.deepEqual(escaped, []);
  await page.close();
});

test('the machine: found and shown, chosen from the core\'s list, kept, and used for texts and image entries', async ({ http }) => {
  const { page, escaped } = await open(http.browser, http.url);
  const choices = await page.$$eval('#machine option', (os) => os.map((o) => [o.value, o.textContent]));
  assert.deepEqual(choices.map(([key]) => key), await page.evaluate(() => Listavo.machines.map((m) => m.key)));
  assert.deepEqual(choices.slice(0, 2), [['auto', 'Automatic'], ['plus4', 'Plus/4, BASIC 3.5']]);
  // Each machine's extensions and other BASIC versions follow it, indented.
  const keys = choices.map(([key]) => key);
  assert.equal(choices[keys.indexOf('superexp')][1], '\u2003VIC-20, Super Expander');
  assert.ok(keys.indexOf('vic20') < keys.indexOf('superexp') && keys.indexOf('superexp') < keys.indexOf('pet'));
  assert.equal(choices[keys.indexOf('c128')][1], 'C128, BASIC 7.0');
  assert.equal(await page.$eval('#machine', (m) => m.value), 'auto');

  // A C64 program is found as one; choosing the C128 lists it again as one.
  const c64 = writeProgram('c64.prg', program([[10, hex('99 22 48 49 22 3A 89 31 30')]], 0x0801));
  let shown = await previewBytes(page, await uploadFile(page, c64));
  assert.equal(await page.$eval('#machineFound', (m) => m.textContent), 'Found: C64, BASIC 2.0 (by its load address)');
  await page.select('#machine', 'c128');
  shown = await previewBytes(page, shown.src);
  const options = { ...(await siteOptions(page)), machine: 'c128' };
  assert.deepEqual(Buffer.from(shown.bytes), cliPage(c64, options, ['--single-file']));
  assert.equal(await page.$eval('#machineFound', (m) => m.textContent), 'Listed as C128, BASIC 7.0');

  // A text is tokenized with the chosen machine's keywords and load address,
  // again when the choice changes.
  const take = await downloads(page);
  const text = writeProgram('scnclr.txt', '10 scnclr:print "{red}hi"\n');
  let before = await uploadFile(page, text);
  for (const machine of ['c128', 'c64']) {
    if (machine !== 'c128') {
      before = await previewSrc(page);
      await page.select('#machine', machine);
    }
    shown = await previewBytes(page, before);
    const prg = spawnSync(CLI, ['--tokenize', `--machine=${machine}`, '-o', '-', text]).stdout;
    assert.deepEqual(await take('scnclr.prg', () => page.click('#prgDownloadBtn')), prg, machine);
    const prgPath = join(mkdtempSync(join(work, machine)), 'scnclr.prg');
    writeFileSync(prgPath, prg);
    assert.deepEqual(Buffer.from(shown.bytes), cliPage(prgPath, { ...(await siteOptions(page)), machine }, ['--single-file']));
  }

  // The choice outlives a reload.
  await page.reload();
  await page.waitForSelector('html[data-ready="true"]');
  assert.equal(await page.$eval('#machine', (m) => m.value), 'c64');

  // Each entry of an image names its machine.
  if (haveTools()) {
    await page.select('#machine', 'auto');
    const plus4 = writeProgram('plus4.prg', goodPrograms['jumps.prg']);
    const d64 = disk('mixed.d64', 'MIXED', [{ name: 'C64', path: c64 }, { name: 'PLUS4', path: plus4 }]);
    await previewBytes(page, await uploadFile(page, d64));
    const machines = () => page.$$eval('#directory .machine', (ms) => ms.map((m) => m.textContent));
    assert.deepEqual(await machines(), ['C64, BASIC 2.0', 'Plus/4, BASIC 3.5']);
    await page.select('#machine', 'vic20');
    await page.waitForFunction(() => document.querySelector('#directory .machine').textContent.startsWith('VIC-20'));
    assert.deepEqual(await machines(), ['VIC-20, BASIC 2.0', 'VIC-20, BASIC 2.0']);
    await page.select('#machine', 'auto');
  }
  assert.deepEqual(escaped, []);
  await page.close();
});

test('the audit finds no serious fault; loads and refusals are announced; installable, with a favicon and a dark mode', async ({ http }) => {
  const { page, escaped } = await open(http.browser, http.url);
  const audit = async (what) => {
    await page.addScriptTag({ path: AXE });
    const r = await page.evaluate(() => axe.run({ exclude: [['#preview']] }, { resultTypes: ['violations'] }));
    const bad = r.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
    assert.deepEqual(bad.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`), [], what);
  };
  assert.equal(await page.$eval('h1', (h) => h.textContent.startsWith('LISTAVO')), true);
  assert.equal(await page.$eval('#announce', (a) => a.getAttribute('role')), 'status');
  for (const [box, hint] of [['links', 'linksHint'], ['lowerCase', 'lowerCaseHint'], ['format', 'formatHint'], ['indented', 'indentedHint']]) {
    assert.equal(await page.$eval('#' + box, (b) => b.getAttribute('aria-describedby')), hint);
  }
  await audit('light');
  // A disk's directory, its greyed entries and their notes; kept below the refusal.
  if (haveTools()) {
    await previewBytes(page, await uploadFile(page, greyedDisk()));
    assert.equal(await page.$$eval('#directory .greyed', (g) => g.length), 3);
    await audit('light, with a disk\'s directory');
  }
  await uploadFile(page, writeProgram('noise.prg', badPrograms[2].bytes));
  await page.waitForFunction(() => document.getElementById('announce').textContent.includes('noise.prg'));
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
  await audit('dark, with a refusal showing');
  const colours = await page.evaluate(() => ({
    site: getComputedStyle(document.body).backgroundColor,
    listing: getComputedStyle(document.getElementById('preview').contentDocument.body).backgroundColor,
    logo: getComputedStyle(document.querySelector('.logo')).backgroundColor,
  }));
  assert.equal(colours.site, 'rgb(27, 27, 27)');
  assert.equal(colours.logo, 'rgb(214, 214, 214)');
  assert.notEqual(colours.listing, colours.site);
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);

  // Installable: a manifest whose icons exist, and a favicon.
  const install = await page.evaluate(async () => {
    const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
    const sizes = [];
    for (const icon of manifest.icons) {
      const r = await fetch(new URL(icon.src, document.baseURI));
      if (r.ok) sizes.push(icon.sizes);
    }
    const favicon = await fetch(document.querySelector('link[rel=icon]').href);
    return { display: manifest.display, start: manifest.start_url, sizes, favicon: favicon.ok,
      scripts: [...document.querySelectorAll('script[src]')].map((s) => s.defer) };
  });
  assert.deepEqual(install, { display: 'standalone', start: './', sizes: ['192x192', '512x512', '512x512', 'any'],
    favicon: true, scripts: [true, true] });
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors.map((e) => e.errorId), []);
  assert.deepEqual(escaped, []);
  await page.close();
});

test('the checksum choice ends each line with its checksum, as the command line writes the page', async ({ http }) => {
  const { page, escaped } = await open(http.browser, http.url);
  const path = writeProgram('jumps.prg', goodPrograms['jumps.prg']);
  await previewBytes(page, await uploadFile(page, path));
  const keys = await page.evaluate(() => Listavo.checksums.choices.map((c) => c.key));
  assert.ok(keys.length > 1);
  for (const key of [...keys.slice(1), keys[0]]) {
    const before = await previewSrc(page);
    await page.select('#checksum', key);
    const shown = await previewBytes(page, before);
    const options = { ...await siteOptions(page), checksum: key };
    assert.deepEqual(Buffer.from(shown.bytes), cliPage(path, options, ['--single-file']), key);
  }
  assert.deepEqual(escaped, []);
  await page.close();
  return `${keys.length - 1} checksums`;
});

// The face parity scenarios, which every face runs: the site must end where
// the core's layer ends (parity_fixtures, built beside the converter, writes
// the files and what the layer ends with).
test('the face parity scenarios end where the core does', async ({ http }) => {
  const tool = resolve(dirname(CLI), '../tests/parity/parity_fixtures');
  const dir = mkdtempSync(join(work, 'parity-'));
  const made = spawnSync(tool, [dir], { encoding: 'utf8' });
  assert.equal(made.status, 0, `${tool}: ${made.stderr}`);
  const scenarios = JSON.parse(readFileSync(join(dir, 'scenarios.json'), 'utf8'));
  const context = http.browser.defaultBrowserContext();
  await context.overridePermissions(http.url.replace(/\/$/, ''), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  for (const s of scenarios) {
    const { page, escaped } = await open(http.browser, http.url);
    // Each scenario starts from the defaults, not from the boxes the last one left.
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
    await previewBytes(page);
    await page.select('#machine', s.machine);
    const codes = [];
    for (const file of s.files) {
      const before = await previewSrc(page);
      await page.$eval('#message', (m) => { m.dataset.code = 'pending'; });
      await (await page.$('#fileInput')).uploadFile(join(dir, 'files', file));
      await page.waitForFunction((b) => (document.getElementById('preview').dataset.page || '') !== b ||
        document.getElementById('message').dataset.code !== 'pending', { timeout: 10000 }, before);
      const code = await page.$eval('#message', (m) => m.dataset.code);
      codes.push(code === 'pending' || code === '' ? 'none' : code);
    }
    for (const [name, on] of s.steps) {
      if (await page.$eval('#' + name, (b) => b.checked) !== on) await page.click('#' + name);
    }
    await page.$eval('#announce', (a) => { a.textContent = ''; });
    await page.click(`#${s.output}CopyBtn`);
    await page.waitForFunction(() => document.getElementById('announce').textContent.includes('copied'));
    assert.deepEqual(codes, s.codes, s.name);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), s.expected, s.name);
    assert.deepEqual(escaped, []);
    await page.close();
  }
  return `${scenarios.length} scenarios`;
});

// ---- runner ------------------------------------------------------------------

// ONLY=text runs the tests whose names hold the text.
const chosen = tests.filter((t) => !process.env.ONLY || t.name.includes(process.env.ONLY));
const { browser, close } = await launch();
const server = await serve(SITE);
let failed = 0;
try {
  for (const t of chosen) {
    const started = Date.now();
    try {
      const note = await t.fn({ http: { browser, url: server.url, hang: server.hang } });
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
console.log(failed ? `${failed} of ${chosen.length} failed (files kept in ${work})` : `all ${chosen.length} passed`);
process.exit(failed ? 1 : 0);
