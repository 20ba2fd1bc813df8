// Opens the browser build in headless Chromium and waits for a console line.
//   node scripts/web_check.mjs URL PATTERN [SCREENSHOT.png]
// Prints the page's console; exits 0 once a line matches PATTERN (a regular expression),
// 1 on a page error, a timeout (WEB_CHECK_TIMEOUT seconds, default 120) or when Chromium
// cannot start (with the reason). WEB_CHECK_LOG names a file that gets the console lines
// as they are (the trace, when the page runs with ?trace=-); WEB_CHECK_SHOT_DELAY the
// milliseconds between the match and the screenshot (1000).
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'build/web-node/package.json'));
const puppeteer = require('puppeteer-core');

const [url, pattern, shot] = process.argv.slice(2);
if (!url || !pattern) {
  console.error('usage: node scripts/web_check.mjs URL PATTERN [SCREENSHOT.png]');
  process.exit(2);
}
const want = new RegExp(pattern);
const timeout = Number(process.env.WEB_CHECK_TIMEOUT || 120) * 1000;
const started = Date.now();
const log = process.env.WEB_CHECK_LOG ? fs.openSync(process.env.WEB_CHECK_LOG, 'w') : null;

let browser;
try {
  browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: 'new',
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--window-size=1280,720'],
  });
} catch (e) {
  console.error(`web_check: Chromium did not start: ${e.message.split('\n')[0]}`);
  process.exit(1);
}
let status = 1;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  const found = new Promise((resolve, reject) => {
    page.on('console', (m) => {
      const text = m.text();
      if (log !== null) fs.writeSync(log, text + '\n');
      console.log(`[page ${((Date.now() - started) / 1000).toFixed(1)} s] ${text}`);
      if (want.test(text)) resolve(text);
    });
    page.on('pageerror', (e) => reject(new Error(`page error: ${e.message}`)));
    setTimeout(() => reject(new Error(`no line matching /${pattern}/ within ${timeout / 1000} s`)), timeout);
  });
  await page.goto(url);
  await found;
  console.log(`web_check: matched after ${((Date.now() - started) / 1000).toFixed(1)} s`);
  if (shot) {
    await new Promise((r) => setTimeout(r, Number(process.env.WEB_CHECK_SHOT_DELAY || 1000)));
    await page.screenshot({ path: shot });
  }
  status = 0;
} catch (e) {
  console.error(`web_check: ${e.message}`);
} finally {
  await browser.close();
}
process.exit(status);
