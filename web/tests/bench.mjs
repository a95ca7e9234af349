// Times Listavo.convert on the largest program a .prg file can hold (60,671
// bytes) in Debian's Chromium, the site from a change of each option box to
// the preview painted on that program and on the largest real program of the
// corpus, scrolled to the middle, the reader's place kept, and the first paint on a slow phone network with
// the CPU slowed four times; reports the site's download size. A report, not a
// test: it fails only when the site does not convert at all.
//
//   node bench.mjs SITE_DIR [ROUNDS] [CORPUS_DIR]
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { basename, join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { launch, serve } from './browser.mjs';
import { largestDenseProgram } from './programs.mjs';

const SITE = resolve(process.argv[2] || '');
const ROUNDS = Number(process.argv[3] || 200);
const CORPUS = process.argv[4];
const TARGET_MS = 5;
const OPTION_TARGET_MS = 33;  // two frames: the click's and the painted one
const OPTION_ROUNDS = 9;
const PAINT_TARGET_MS = 1500;

// From a click on the option box `id` to the preview's next painted frame,
// median of `rounds`; and whether the line at the top of the preview stayed
// there (within a pixel) each time, scrolled to the middle first.
async function optionChange(page, id, rounds) {
  // Then two frames, as a reader sees the lines there before clicking: the
  // frame draws lines that come into sight in the next frame.
  await page.evaluate(() => new Promise((drawn) => {
    const frame = document.getElementById('preview');
    const s = frame.contentDocument.scrollingElement;
    s.scrollTop = s.scrollHeight / 2;
    frame.contentWindow.requestAnimationFrame(() => frame.contentWindow.requestAnimationFrame(drawn));
  }));
  const times = [];
  let kept = true;
  for (let i = 0; i < rounds; ++i) {
    const src = await page.$eval('#preview', (f) => f.dataset.page);
    const r = await page.evaluate((box) => new Promise((done) => {
      const frame = document.getElementById('preview');
      const top = () => {
        const line = frame.contentDocument.elementFromPoint(frame.contentDocument.documentElement.clientWidth / 2, 2)?.closest('pre');
        // By its line number: with links off a line has no anchor.
        const box = line?.getBoundingClientRect();
        return line ? { id: line.textContent.match(/\d+/)?.[0], y: box.top, h: box.height } : null;
      };
      const before = top();
      const t0 = performance.now();
      frame.addEventListener('previewshown', () => {
        const w = frame.contentWindow;
        w.requestAnimationFrame(() => w.requestAnimationFrame(() => {
          const ms = performance.now() - t0;
          const after = top();
          // The same line on top, as much of it above the frame as before (a line cut by the top
          // keeps its share of itself above: the line may be taller or shorter now).
          const same = !!before && !!after && before.id === after.id;
          const y = same && before.y < 0 ? before.y / before.h * after.h : before?.y;
          done({ ms, kept: same && Math.abs(y - after.y) <= 1 });
        }));
      }, { once: true });
      document.getElementById(box).click();
    }), id);
    // A user clicks again after the frame has caught up: the lines out of
    // sight, replaced while the browser is idle, are not the next change's.
    await page.waitForFunction((was) => document.getElementById('preview').dataset.page !== was,
      { timeout: 30000 }, src);
    times.push(r.ms);
    kept = kept && r.kept;
  }
  times.sort((a, b) => a - b);
  return { median: times[Math.floor(times.length / 2)], kept };
}

// The largest program of the corpus, when there is one.
function largestRealProgram() {
  if (!CORPUS || !existsSync(CORPUS)) return null;
  let best = null;
  for (const sub of readdirSync(CORPUS, { withFileTypes: true })) {
    if (!sub.isDirectory() || sub.name === 'ref') continue;
    for (const f of readdirSync(join(CORPUS, sub.name))) {
      const path = join(CORPUS, sub.name, f);
      if (f.endsWith('.prg') && (!best || statSync(path).size > statSync(best).size)) best = path;
    }
  }
  return best;
}

// First paint of a fresh page over DevTools' "Slow 4G" with the CPU four times slower.
async function slowFirstPaint(url) {
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 562.5, downloadThroughput: 1.4 * 1024 * 1024 / 8 * 0.9, uploadThroughput: 675 * 1024 / 8 * 0.9 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(url, { waitUntil: 'load' });
  // The paint entry can come after the load event on a loaded machine: wait
  // for it rather than read it once.
  const paint = await page.evaluate(() => new Promise((resolve) => {
    const pick = (entries) => entries.find((e) => e.name === 'first-contentful-paint') ||
      entries.find((e) => e.name === 'first-paint');
    const now = pick(performance.getEntriesByType('paint'));
    if (now) return resolve(now.startTime);
    new PerformanceObserver((list, observer) => {
      const p = pick(list.getEntries());
      if (p) {
        observer.disconnect();
        resolve(p.startTime);
      }
    }).observe({ type: 'paint', buffered: true });
    setTimeout(() => resolve(NaN), 20000);
  }));
  await page.close();
  return paint;
}

const { browser, close } = await launch();
const server = await serve(SITE);
try {
  const page = await browser.newPage();
  await page.goto(server.url);
  await page.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
  const prg = largestDenseProgram();
  const result = await page.evaluate((data, rounds) => {
    const bytes = new Uint8Array(data);
    let r = null;
    for (let i = 0; i < 20; ++i) r = Listavo.convert(bytes, 'BIG.prg', {});  // warm up
    const times = [];
    for (let i = 0; i < rounds; ++i) {
      const t0 = performance.now();
      r = Listavo.convert(bytes, 'BIG.prg', {});
      times.push(performance.now() - t0);
    }
    times.sort((a, b) => a - b);
    return { ok: r.ok, message: r.message, pageChars: r.page.length, times };
  }, Array.from(prg), ROUNDS);
  if (!result.ok) throw new Error('the largest program was refused: ' + result.message);
  const pick = (q) => result.times[Math.min(result.times.length - 1, Math.floor(q * result.times.length))];
  const median = pick(0.5);
  console.log(`Listavo.convert, ${prg.length}-byte program, default options, ${ROUNDS} rounds in Chromium:`);
  console.log(`  median ${median.toFixed(2)} ms, fastest ${result.times[0].toFixed(2)} ms, 90th percentile ` +
    `${pick(0.9).toFixed(2)} ms (target < ${TARGET_MS} ms: ${median < TARGET_MS ? 'met' : 'NOT met'})`);
  console.log(`  page: ${result.pageChars} characters`);

  const folder = mkdtempSync(join(tmpdir(), 'listavo-bench-'));
  try {
    writeFileSync(join(folder, 'BIG.prg'), prg);
    const real = largestRealProgram();
    for (const [what, path] of [['largest possible program', join(folder, 'BIG.prg')], ['largest real program', real]]) {
      if (!path) continue;
      const input = await page.$('#fileInput');
      await input.uploadFile(path);
      await page.waitForFunction((n) => document.getElementById('programName').textContent === n &&
        document.getElementById('preview').contentDocument?.body?.childElementCount > 0, {}, basename(path));
      const boxes = await page.$$eval('#options input[type=checkbox]', (all) => all.map((b) => b.id));
      console.log(`Option change to painted preview, ${what} (${basename(path)}), scrolled to the middle, median of ${OPTION_ROUNDS}:`);
      const medians = [];
      for (const id of boxes) {
        const change = await optionChange(page, id, OPTION_ROUNDS);
        medians.push(change.median);
        console.log(`  ${id.padEnd(20)} ${change.median.toFixed(1).padStart(6)} ms (target <= ${OPTION_TARGET_MS} ms: ` +
          `${change.median <= OPTION_TARGET_MS ? 'met' : 'NOT met'}); top line ${change.kept ? 'kept' : 'MOVED'}`);
      }
      console.log(`  worst median ${Math.max(...medians).toFixed(1)} ms`);
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
  const paint = await slowFirstPaint(server.url);
  if (Number.isNaN(paint)) {
    console.log('First paint, slow 4G and 4x slower CPU: the browser recorded no paint within 20 s');
  } else {
    console.log(`First paint, slow 4G and 4x slower CPU: ${paint.toFixed(0)} ms ` +
      `(target < ${PAINT_TARGET_MS} ms: ${paint < PAINT_TARGET_MS ? 'met' : 'NOT met'})`);
  }

  let total = 0, zipped = 0;
  for (const f of readdirSync(SITE)) {
    const p = join(SITE, f);
    if (!statSync(p).isFile()) continue;
    total += statSync(p).size;
    zipped += gzipSync(readFileSync(p), { level: 9 }).length;
  }
  console.log(`Site ${SITE}: ${total} bytes in all (${zipped} bytes gzip-compressed)`);
} finally {
  await close();
  await server.close();
}
