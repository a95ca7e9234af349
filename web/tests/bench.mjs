// Times Listavo.convert on the largest program a .prg file can hold (60,671
// bytes) in Debian's Chromium, and reports the site's download size. A report,
// not a test: it fails only when the site does not convert at all.
//
//   node bench.mjs SITE_DIR [ROUNDS]
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, serve } from './browser.mjs';
import { largestDenseProgram } from './programs.mjs';

const SITE = resolve(process.argv[2] || '');
const ROUNDS = Number(process.argv[3] || 200);
const TARGET_MS = 5;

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
