// Debian's Chromium under puppeteer-core, started so that it reaches nothing
// by itself, and a loopback server for the site.
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'listavo-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-default-apps', '--disable-extensions', '--metrics-recording-only', '--no-default-browser-check'],
  });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png' };

// Serves `dir` on 127.0.0.1 at a free port; resolves to { url, close, hang }.
// hang(true) makes it take requests and never answer, as a stalled network does.
export function serve(dir) {
  let hanging = false;
  const server = createServer((req, res) => {
    if (hanging) return;
    let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(dir, path));
    try {
      if (!file.startsWith(dir) || !statSync(file).isFile()) throw new Error('not found');
      res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream' });
      res.end(readFileSync(file));
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((done) => {
        server.close(done);
        server.closeAllConnections();
      }),
      hang: (on) => { hanging = on; },
    }));
  });
}

// Records every request of `page` that would leave the machine, and stops it.
export async function guardRequests(page, allowedPrefixes) {
  const escaped = [];
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const url = request.url();
    if (['data:', 'blob:', 'file:'].some((p) => url.startsWith(p)) || allowedPrefixes.some((p) => url.startsWith(p))) {
      request.continue();
    } else {
      escaped.push(url);
      request.abort();
    }
  });
  return escaped;
}
