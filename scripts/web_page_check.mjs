// The page around the game, in headless Chromium with real mouse and touch events:
//   node scripts/web_page_check.mjs PAGE_URL OUT_DIR [DESKTOP_BINARY]
// PAGE_URL is build/web/index.html as served (./scripts/web.sh --serve). Checks that the
// page fills the screen at 1280x720 and at a phone's 844x390 (and after a resize), that
// taps land on the view point they are aimed at (letterbox bars excluded), that a tap on
// a button changes the scene, that held upright the page asks to be turned and the game
// waits, that sound starts at the first gesture, that the address's options work (and
// bad ones show the program's own error), and that the data folder outlives a reload.
// Screenshots go to OUT_DIR. Prints one line per check; exits 1 when any fails.
// WEB_PAGE_ONLY=REGEX runs only the groups whose names match.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'build/web-node/package.json'));
const puppeteer = require('puppeteer-core');

const [pageUrl, outDir, desktop] = process.argv.slice(2);
if (!pageUrl || !outDir) {
  console.error('usage: node scripts/web_page_check.mjs PAGE_URL OUT_DIR [DESKTOP_BINARY]');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
}

const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const desk = { width: 1280, height: 720, deviceScaleFactor: 1 };

let browser;
try {
  browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: 'new',
    // Sound waits for a gesture here as in a browser a person uses.
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--autoplay-policy=user-gesture-required'],
  });
} catch (e) {
  console.error(`web_page_check: Chromium did not start: ${e.message.split('\n')[0]}`);
  process.exit(1);
}

// A page with its console lines kept: `lines` (all), `trace` (the JSON ones, parsed).
async function open(query, viewport, before) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const tab = { page, lines: [], trace: [], errors: [] };
  page.on('console', (m) => {
    const text = m.text();
    tab.lines.push(text);
    if (text.startsWith('{')) {
      try {
        tab.trace.push(JSON.parse(text));
      } catch {}
    }
  });
  page.on('pageerror', (e) => tab.errors.push(e.message));
  if (before) await before(page);
  await page.goto(pageUrl + query);
  return tab;
}

async function waitFor(tab, test, what, seconds = 90) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const found = tab.trace.find(test);
    if (found) return found;
    if (tab.errors.length) break;
    await sleep(100);
  }
  throw new Error(`no ${what} within ${seconds} s${tab.errors.length ? ' (page error: ' + tab.errors[0] + ')' : ''}`);
}
const scene = (name, n = 1) => (tab) => tab.trace.filter((l) => l.event === 'scene' && l.name === name).length >= n;
async function waitScene(tab, name, seconds = 90) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end && !scene(name)(tab)) {
    if (tab.errors.length) throw new Error('page error: ' + tab.errors[0]);
    await sleep(100);
  }
  if (!scene(name)(tab)) throw new Error(`no scene ${name} within ${seconds} s`);
}

// The title's buttons, in the game's world units (1080 high, y up, origin at the centre).
const startButton = { x: 0, y: -250 };
const mailButton = { x: 250, y: -400 };
const viewOf = (page) => page.evaluate(() => window.orvelle.view());
async function worldToView(page, p) {
  const v = await viewOf(page);
  const k = v.height / 1080;
  return { x: v.width / 2 + p.x * k, y: v.height / 2 - p.y * k };
}
const toPage = (page, p) => page.evaluate((x, y) => window.orvelle.viewToPage(x, y), p.x, p.y);

async function tap(tab, pagePoint, touch) {
  if (touch) {
    await tab.page.touchscreen.tap(pagePoint.x, pagePoint.y);
  } else {
    await tab.page.mouse.click(pagePoint.x, pagePoint.y, { delay: 50 });
  }
}

// Taps page points aimed at view points and reads where the game's pointer was.
async function checkTaps(tab, label, touch) {
  const v = await viewOf(tab.page);
  const css = await tab.page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { w: r.width, h: r.height };
  });
  // One CSS pixel of the page is this many view pixels: the finest a page event can aim.
  const grain = Math.max(v.width / css.w, v.height / css.h);
  const aims = [
    { x: 40, y: 30 },
    { x: v.width - 41, y: 30 },
    { x: v.width * 0.25, y: v.height * 0.2 },
  ];
  for (const aim of aims) {
    const at = await toPage(tab.page, aim);
    const before = tab.trace.length;
    await tap(tab, at, touch);
    await waitFor(tab, (l) => tab.trace.indexOf(l) >= before && l.event === 'pointer' && l.held, 'pointer line', 10);
    const got = tab.trace.slice(before).find((l) => l.event === 'pointer' && l.held);
    const off = Math.hypot(got.x - aim.x, got.y - aim.y);
    check(off <= grain + 1, `${label}: ${touch ? 'a touch' : 'a click'} aimed at view (${aim.x.toFixed(1)}, ${aim.y.toFixed(1)}) lands there`,
      `page (${at.x.toFixed(1)}, ${at.y.toFixed(1)}) -> game (${got.x}, ${got.y}), off by ${off.toFixed(2)} (one page pixel = ${grain.toFixed(2)})`);
    await sleep(150);
  }
}

async function canvasFacts(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { cssW: r.width, cssH: r.height, bufW: c.width, bufH: c.height, dpr: devicePixelRatio,
             innerW: innerWidth, innerH: innerHeight, scrollH: document.documentElement.scrollHeight,
             touchAction: getComputedStyle(c).touchAction, userSelect: getComputedStyle(document.body).userSelect,
             // What a long press or a right click would open.
             menuRefused: !c.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true })),
             view: window.orvelle.view() };
  });
}

async function checkFills(page, label) {
  const f = await canvasFacts(page);
  check(f.cssW === f.innerW && f.cssH === f.innerH && f.scrollH <= f.innerH, `${label}: the canvas is the whole page`,
    `${f.cssW}x${f.cssH} in ${f.innerW}x${f.innerH}`);
  check(Math.abs(f.bufW - f.cssW * f.dpr) <= 1 && Math.abs(f.bufH - f.cssH * f.dpr) <= 1,
    `${label}: its pixels are the page's times the pixel ratio`, `${f.bufW}x${f.bufH} at ${f.dpr}`);
  check(f.touchAction === 'none' && f.userSelect === 'none' && f.menuRefused, `${label}: no scrolling, zooming, selecting or menu`,
    `touch-action ${f.touchAction}, user-select ${f.userSelect}, context menu ${f.menuRefused ? 'refused' : 'allowed'}`);
  return f;
}

// WEB_PAGE_ONLY=REGEX runs only the groups whose names match (e.g. "storage|sound").
const only = process.env.WEB_PAGE_ONLY ? new RegExp(process.env.WEB_PAGE_ONLY) : null;
async function run(what, body) {
  if (only && !only.test(what)) return;
  try {
    await body();
  } catch (e) {
    check(false, what, e.message);
  }
}

// --- Title, a tap on Start (the story), at both sizes; a battle; a Japanese story page -----
for (const [label, viewport, touch] of [['1280x720', desk, false], ['844x390', phone, true]]) {
  await run(`${label} title and start`, async () => {
    const tab = await open('?trace=-', viewport);
    await waitScene(tab, 'TitleScene');
    await sleep(6000);  // the title's entrance, to the whole menu
    const f = await checkFills(tab.page, label);
    console.log(`     ${label}: the game's view is ${f.view.width}x${f.view.height}`);
    await tab.page.screenshot({ path: path.join(outDir, `title-${label}.png`) });
    await checkTaps(tab, label, touch);
    const start = await toPage(tab.page, await worldToView(tab.page, startButton));
    await tap(tab, start, touch);
    await waitScene(tab, 'DemoMain', 30);
    check(true, `${label}: a ${touch ? 'touch' : 'click'} on Start loads the story (DemoMain)`);
    await sleep(3000);
    await tab.page.screenshot({ path: path.join(outDir, `story-${label}.png`) });
    await tab.page.close();
  });
  await run(`${label} battle`, async () => {
    const tab = await open('?trace=-&scene=GameMainS1', viewport);
    await waitScene(tab, 'GameMainS1');
    await sleep(5000);
    await tab.page.screenshot({ path: path.join(outDir, `battle-${label}.png`) });
    await tab.page.close();
  });
  await run(`${label} Japanese story`, async () => {
    const tab = await open('?trace=-&lang=ja&scene=DemoMain', viewport);
    await waitScene(tab, 'DemoMain');
    await sleep(4000);
    await tab.page.screenshot({ path: path.join(outDir, `story-ja-${label}.png`) });
    await tab.page.close();
  });
}

// --- A resize, and a 4:3 page with bars above and below the view -----------------------
await run('resize', async () => {
  const tab = await open('?trace=-', desk);
  await waitScene(tab, 'TitleScene');
  await sleep(1500);
  await tab.page.setViewport(phone);
  await sleep(1000);
  await checkFills(tab.page, 'resized to 844x390');
  await checkTaps(tab, 'resized to 844x390', true);
  // The view the game chose at its boot stays; a page of another shape letterboxes it.
  await tab.page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  await sleep(1000);
  const f = await checkFills(tab.page, 'resized to 1024x768');
  const corner = await toPage(tab.page, { x: 0, y: 0 });
  const barH = (768 - (1024 * f.view.height) / f.view.width) / 2;
  check(Math.abs(corner.y - barH) < 0.5 && Math.abs(corner.x) < 0.5, 'resized to 1024x768: the view is letterboxed',
    `view ${f.view.width}x${f.view.height}, its top left at page (${corner.x.toFixed(1)}, ${corner.y.toFixed(1)})`);
  await checkTaps(tab, 'resized to 1024x768', true);
  await tab.page.close();
});
await run('4:3', async () => {
  const tab = await open('?trace=-', { width: 1024, height: 768, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  await waitScene(tab, 'TitleScene');
  await sleep(6000);
  const f = await checkFills(tab.page, '1024x768');
  const corner = await toPage(tab.page, { x: 0, y: 0 });
  check(f.view.width * 9 === f.view.height * 16 && Math.abs(corner.y - 96) < 0.5 && Math.abs(corner.x) < 0.5,
    '1024x768: a 16:9 view with bars above and below', `view ${f.view.width}x${f.view.height}, its top left at page (${corner.x.toFixed(1)}, ${corner.y.toFixed(1)})`);
  await tab.page.screenshot({ path: path.join(outDir, 'title-1024x768.png') });
  await checkTaps(tab, '1024x768', true);
  for (const bar of [{ x: 512, y: 40 }, { x: 300, y: 740 }]) {
    const inBar = await tab.page.evaluate((x, y) => window.orvelle.pageToView(x, y), bar.x, bar.y);
    check(inBar === null, `1024x768: page point (${bar.x}, ${bar.y}) in a bar is no view point`);
  }
  // A touch starting in a bar: the pointer is at the view's edge, never beyond it.
  const before = tab.trace.length;
  await tap(tab, { x: 512, y: 40 }, true);
  const got = await waitFor(tab, (l) => tab.trace.indexOf(l) >= before && l.event === 'pointer' && l.held, 'pointer line', 10);
  check(got.y >= 0 && got.y <= 1 && Math.abs(got.x - f.view.width / 2) <= 3, '1024x768: a touch in the top bar is at the view\'s top edge',
    `game (${got.x}, ${got.y})`);
  await tab.page.close();
});

// --- Held upright: the prompt covers the game, and the game waits -----------------------
await run('portrait', async () => {
  const upright = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const tab = await open('?trace=-&autoplay', upright);
  await sleep(6000);
  const shown = await tab.page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display);
  check(shown === 'flex', 'portrait: the page asks to be turned', `#rotate display ${shown}`);
  await tab.page.screenshot({ path: path.join(outDir, 'portrait-390x844.png') });
  const scenes = tab.trace.filter((l) => l.event === 'scene').map((l) => l.name);
  check(!scenes.includes('TitleScene'), 'portrait: the game waits while covered', `scenes so far: ${scenes.join(', ') || 'none'}`);
  await tab.page.setViewport(phone);
  await waitScene(tab, 'TitleScene', 60);
  const hidden = await tab.page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display);
  check(hidden === 'none', 'turned sideways: the prompt goes and the game goes on', `#rotate display ${hidden}`);
  await tab.page.close();
});

// --- Sound waits for the first gesture ------------------------------------------------
// Headless Chromium lets every page play at once, whatever --autoplay-policy says; here
// each AudioContext is held as a browser holds it, suspended until the page has had a
// gesture (navigator.userActivation, which real input events give).
const gesturePolicy = (page) =>
  page.evaluateOnNewDocument(() => {
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        Real.prototype.suspend.call(this);
      }
      resume() {
        return navigator.userActivation.hasBeenActive ? super.resume() : Promise.resolve();
      }
    };
  });
await run('sound', async () => {
  const tab = await open('?trace=-', phone, gesturePolicy);
  await waitScene(tab, 'TitleScene');
  await sleep(1000);
  const before = await tab.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  await tap(tab, await toPage(tab.page, { x: 40, y: 30 }), true);
  await sleep(1000);
  const after = await tab.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  check(before === 'suspended' && after === 'running', 'sound starts at the first tap', `before ${before}, after ${after}`);
  check(tab.lines.some((l) => /^orvelle: sound started on a (touchstart|pointerdown|mousedown)/.test(l)), 'the page tells it started');
  await tab.page.close();
});

// --- Mail, and the data folder across a reload; a browser that keeps nothing -------------
async function mailUrl(tab, touch) {
  const before = tab.trace.length;
  await tap(tab, await toPage(tab.page, await worldToView(tab.page, mailButton)), touch);
  const line = await waitFor(tab, (l) => tab.trace.indexOf(l) >= before && l.event === 'url', 'url line', 15);
  return line.url;
}
const deviceIdOf = (url) => (decodeURIComponent(url).match(/[0-9a-f]{16}/) || [''])[0];
await run('mail and storage', async () => {
  const tab = await open('?trace=-', desk);
  await waitScene(tab, 'TitleScene');
  await sleep(6000);
  check((await tab.page.evaluate(() => window.orvelle.storage())) === 'browser', 'the data folder is kept in the browser');
  const first = await mailUrl(tab, false);
  check(first.startsWith('mailto:'), 'the mail button opens a mailto: link', first.slice(0, 60) + '...');
  check(tab.lines.some((l) => l.includes('OpenURL: handed mailto:')), 'it is handed to the browser');
  await sleep(1000);  // the write goes back to IndexedDB
  await tab.page.reload();
  tab.trace.length = 0;
  await waitScene(tab, 'TitleScene');
  await sleep(6000);
  const second = await mailUrl(tab, false);
  check(deviceIdOf(first) !== '' && deviceIdOf(first) === deviceIdOf(second), 'the data folder outlives a reload (the same device id)',
    `${deviceIdOf(first)} then ${deviceIdOf(second)}`);
  await tab.page.close();
});
await run('no storage', async () => {
  const tab = await open('?trace=-', desk, (page) =>
    page.evaluateOnNewDocument(() => {
      // As a private window that refuses IndexedDB.
      IDBFactory.prototype.open = function () { throw new DOMException('The user denied permission to access the database.', 'InvalidStateError'); };
    }));
  await waitScene(tab, 'TitleScene');
  await sleep(6000);
  check((await tab.page.evaluate(() => window.orvelle.storage())) === 'memory', 'without IndexedDB: the game plays on, nothing kept');
  check(tab.lines.some((l) => l.startsWith('orvelle: the browser keeps no data between visits here')), 'and says so on the console only');
  const url = await mailUrl(tab, false);
  check(deviceIdOf(url) !== '', 'the mail still opens, with an id for this visit');
  await tab.page.close();
});

// --- Share: the browser's share sheet with the picture, a download, the clipboard -------
// Headless Chromium on Linux has no share sheet: the page gets one that records what it
// is handed, as a phone's browser would take it.
const shareSheet = (page) =>
  page.evaluateOnNewDocument(() => {
    window.sharedWith = [];
    navigator.canShare = (data) => !!(data && data.files && data.files.every((f) => f instanceof File));
    navigator.share = async (data) => {
      const file = data.files[0];
      const head = new Uint8Array(await file.slice(0, 8).arrayBuffer());
      window.sharedWith.push({ text: data.text, name: file.name, type: file.type, size: file.size, png: head[1] === 0x50 && head[2] === 0x4e });
    };
  });
await run('share', async () => {
  const downloads = path.resolve(outDir, 'downloads');
  fs.rmSync(downloads, { recursive: true, force: true });
  fs.mkdirSync(downloads, { recursive: true });
  const tab = await open('?trace=-&scene=GameMainS1', desk, async (page) => {
    await shareSheet(page);
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await browser.defaultBrowserContext().overridePermissions(new URL(pageUrl).origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  });
  // Left alone she loses, and the share button comes up.
  await waitFor(tab, (l) => l.event === 'battle' && l.StageStatus >= 10, 'the end of the battle', 150);
  await sleep(2500);
  const worldTap = async (p) => tap(tab, await toPage(tab.page, await worldToView(tab.page, p)), false);
  await worldTap({ x: 0, y: 250 });
  const shared = await waitFor(tab, (l) => l.event === 'share', 'share line', 20);
  await sleep(1500);
  const sheet = await tab.page.evaluate(() => window.sharedWith);
  check(sheet.length === 1 && sheet[0].png && sheet[0].type === 'image/png' && sheet[0].size > 10000 && sheet[0].text === shared.text,
    'the share button hands the picture (a PNG) and the text to the browser\'s share sheet', JSON.stringify(sheet[0] || null));
  await tab.page.screenshot({ path: path.join(outDir, 'share-1280x720.png') });
  // The game's own panel is there too: copy, and save (a download).
  let before = tab.trace.length;
  await worldTap({ x: 440, y: 245 });
  const copied = await waitFor(tab, (l) => tab.trace.indexOf(l) >= before && l.event === 'clipboard', 'clipboard line', 10);
  await sleep(500);
  const clip = await tab.page.evaluate(() => navigator.clipboard.readText());
  check(clip === shared.text && copied.text === shared.text, 'Copy puts the text on the clipboard', JSON.stringify(clip));
  before = tab.trace.length;
  await worldTap({ x: 440, y: 135 });
  const saved = await waitFor(tab, (l) => tab.trace.indexOf(l) >= before && l.event === 'save_picture', 'save_picture line', 10);
  let got = [];
  for (let i = 0; i < 50 && !got.some((f) => f.endsWith('.png')); i++) {
    await sleep(100);
    got = fs.readdirSync(downloads);
  }
  const file = got.find((f) => f.endsWith('.png'));
  const bytes = file ? fs.readFileSync(path.join(downloads, file)) : Buffer.alloc(0);
  check(file === saved.file && /^Orvelle \d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d\.png$/.test(file) && bytes.subarray(1, 4).toString() === 'PNG',
    'Save offers the picture as a download', `${file} (${bytes.length} bytes), traced ${saved.file}`);
  await tab.page.screenshot({ path: path.join(outDir, 'share-saved-1280x720.png') });
  await tab.page.close();
});

// --- The address's options ---------------------------------------------------------
await run('address options', async () => {
  // The whole game, headless in the page, against the desktop's run of the same seed.
  const query = '?headless=1&autoplay=1&seed=11&until=StartUp:2&trace=-';
  const tab = await open(query, desk);
  await waitFor(tab, (l) => l.event === 'exit', 'exit line', 600);
  const pageTrace = tab.trace.map((l) => JSON.stringify(l));
  if (desktop) {
    const out = execFileSync(desktop, ['--headless', '--autoplay', '--seed', '11', '--until', 'StartUp:2', '--trace', '-'],
      { env: { ...process.env, LANG: 'en_US.UTF-8', LC_ALL: '', LC_MESSAGES: '' }, maxBuffer: 1 << 28 }).toString();
    const desk11 = out.split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.stringify(JSON.parse(l)));
    const strip = (l) => l.replace(/,"peakRssKb":[0-9]+/, '');
    const same = desk11.length === pageTrace.length && desk11.every((l, i) => strip(l) === strip(pageTrace[i]));
    check(same, `${query}: the same trace as the desktop's`, `${pageTrace.length} lines, desktop ${desk11.length}`);
  }
  const last = tab.trace[tab.trace.length - 1];
  const lastScene = tab.trace.filter((l) => l.event === 'scene').pop();
  check(last.event === 'exit' && last.reason === 'until' && lastScene.name === 'StartUp', `${query}: the run ends back at the boot`,
    `${JSON.stringify(last)} after scene ${lastScene.name}`);
  await tab.page.close();
  const ja = await open('?headless&autoplay=true&frames=200&lang=ja&trace=-', desk);
  const boot = await waitFor(ja, (l) => l.event === 'scene', 'scene line', 60);
  const en = await open('?headless&autoplay&frames=200&trace=-', desk);
  const bootEn = await waitFor(en, (l) => l.event === 'scene', 'scene line', 60);
  check(boot.AppLanguage !== bootEn.AppLanguage, '?lang=ja plays in another language than the browser\'s',
    `AppLanguage ${boot.AppLanguage} (en: ${bootEn.AppLanguage})`);
  await ja.page.close();
  await en.page.close();
  // In a window the bot plays in real time; the run ends at its frame count.
  const windowed = await open('?autoplay=1&seed=11&frames=900&trace=-', desk);
  const end = await waitFor(windowed, (l) => l.event === 'exit', 'exit line', 120);
  const seen = windowed.trace.filter((l) => l.event === 'scene').map((l) => l.name);
  check(end.frame >= 900 && seen.length >= 3, '?autoplay=1&seed=11&frames=900 plays in a window', `scenes ${seen.join(', ')}; ${JSON.stringify(end)}`);
  await windowed.page.close();
  const help = await open('?help', desk);
  await help.page.waitForSelector('#message.shown', { timeout: 30000 }).catch(() => {});
  const usage = await help.page.evaluate(() => document.querySelector('#message.shown pre')?.textContent || '');
  check(usage.startsWith('usage: orvelle') && usage.includes('--autoplay'), '?help shows the program\'s --help', usage.split('\n')[0]);
  await help.page.close();
  for (const [bad, message] of [
    ['?bogus=1', 'orvelle: unknown option "--bogus" (see --help)'],
    ['?autoplay&seed=abc', 'orvelle: --seed needs a number 0..4294967295, got "abc"'],
    ['?autoplay=yes', 'orvelle: --autoplay is a switch: give it bare, =1 or =true (=0 or =false leaves it off), got "yes"'],
    ['?content=/nowhere', null],
  ]) {
    const t = await open(bad, desk);
    await t.page.waitForSelector('#message.shown', { timeout: 30000 }).catch(() => {});
    const shown = await t.page.evaluate(() => document.querySelector('#message.shown pre')?.textContent || '');
    check(message === null ? /^orvelle: .*nowhere/.test(shown) : shown === message, `${bad}: the page shows the program's error`, shown);
    if (bad === '?bogus=1') await t.page.screenshot({ path: path.join(outDir, 'bad-option.png') });
    await t.page.close();
  }
});

await browser.close();
console.log(failures ? `web_page_check: ${failures} failed` : 'web_page_check: all passed');
process.exit(failures ? 1 : 0);
