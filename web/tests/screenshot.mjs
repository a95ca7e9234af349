// Not a test: draws docs/web-site.png, the site with the built-in sample.
//   node screenshot.mjs SITE_DIR OUT.png
import { resolve } from 'node:path';
import { launch, serve } from './browser.mjs';

const [site, out] = process.argv.slice(2);
const { browser, close } = await launch();
const server = await serve(resolve(site));
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 820, deviceScaleFactor: 1 });
  await page.goto(server.url);
  await page.waitForSelector('html[data-ready="true"]');
  await page.evaluate(async () => {
    await document.fonts.ready;
    await document.getElementById('preview').contentDocument.fonts.ready;
  });
  await page.screenshot({ path: resolve(out) });
} finally {
  await close();
  await server.close();
}
