// The browser test: the page served from build/web, in headless Chromium, played with
// touch events as a finger plays it.
//   node scripts/web_test.mjs URL DESKTOP_TRACE OUT_DIR
// URL is the page (http://127.0.0.1:PORT/index.html); DESKTOP_TRACE the desktop headless
// run's trace of `--autoplay --seed 1 --until StartUp:2`. In turn:
//   1. title:  the title scene comes up (the page's own trace lines, ?trace=-) and its
//              screenshot is not blank;
//   2. touch:  taps on GAME START, taps through the story to stage 1, then swipes across
//              her cheek at about 3 000 px/s of the view and sees her HP fall; the battle's
//              screenshot must not be blank;
//   3. ja:     with ?lang=ja, in a 1280 x 800 page, taps on to the first story page; its
//              screenshot must not be blank;
//   4. trace:  a whole autoplay run headless in the page writes the desktop's trace.
// Game points become page points through the canvas's rectangle and the game's view size
// (its "resolution" line): the view is letterboxed into the canvas, whatever the page
// does around it. Pictures and logs go to OUT_DIR. Exits 1 with the reason on any failure,
// Chromium not starting included. WEB_TEST_TIMEOUT (seconds, default 240) bounds each wait
// for the page; everything else waits on the game's frames or trace lines, not the clock.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'build/web-node/package.json'));
const puppeteer = require('puppeteer-core');

const [url, desktopTrace, out] = process.argv.slice(2);
if (!url || !desktopTrace || !out) {
  console.error('usage: node scripts/web_test.mjs URL DESKTOP_TRACE OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });
const timeout = Number(process.env.WEB_TEST_TIMEOUT || 240) * 1000;
const started = Date.now();
const since = (t) => `${((Date.now() - t) / 1000).toFixed(1)} s`;
const say = (text) => console.log(`web_test: ${text}`);
class Failure extends Error {}
const fail = (text) => {
  throw new Failure(text);
};

// Where things are, in world units (a 1920 x 1080 reference screen; the camera shows 1080
// of them vertically, centred on the origin, y up), as the game lays them out on a 16:9
// view. Her hit bar is the one the real-window test measures from the battle itself: a
// vertical bar at x = -308 that spans y -95 to 87 all through her sway.
const START_BUTTON = { x: 0, y: -250 };
const CHEEK = { x: -308, y: -4 };
const SWIPE_REACH = 225; // world units either side of the bar
// The speed rule: HitSpeed (30) view-width units a frame, 600 to the width, in world units.
const stepRule = (view) => ((30 * view.w) / 600) * (view.h / 1080);
const PLAYER_TURN = 5;
const BATTLE_OVER = 8; // this status and those after it

const toView = (view, p) => ({ x: view.w / 2 + (p.x * view.h) / 1080, y: view.h / 2 - (p.y * view.h) / 1080 });

// One page of the game with its trace lines as they come.
class GamePage {
  constructor(browser, name) {
    this.browser = browser;
    this.name = name;
    this.lines = [];
    this.waiters = new Set();
    this.log = fs.openSync(path.join(out, `${name}.log`), 'w');
    this.error = null;
  }

  async open(query, viewport) {
    this.page = await this.browser.newPage();
    await this.page.setViewport(viewport);
    this.page.on('console', (m) => {
      const text = m.text();
      if (this.log === null) return;
      fs.writeSync(this.log, text + '\n');
      if (text.startsWith('{')) {
        try {
          this.lines.push(JSON.parse(text));
        } catch {
          return;
        }
        this.wake();
      }
    });
    this.page.on('pageerror', (e) => {
      this.error = `page error: ${e.message.split('\n')[0]}`;
      this.wake();
    });
    this.opened = Date.now();
    await this.page.goto(`${url}?${query}`, { timeout });
    this.cdp = await this.page.createCDPSession();
  }

  wake() {
    for (const w of this.waiters) w();
  }

  // Resolves with the first line from index `from` on that `test` accepts.
  waitLine(what, test, from = 0, ms = timeout) {
    return new Promise((resolve, reject) => {
      let timer;
      const check = () => {
        if (this.error) return finish(() => reject(new Failure(`${this.name}: ${this.error}`)));
        for (; from < this.lines.length; ++from)
          if (test(this.lines[from])) {
            const line = this.lines[from];
            return finish(() => resolve(line));
          }
      };
      const finish = (then) => {
        clearTimeout(timer);
        this.waiters.delete(check);
        then();
      };
      timer = setTimeout(
        () => finish(() => reject(new Failure(`${this.name}: no ${what} within ${ms / 1000} s`))),
        ms,
      );
      this.waiters.add(check);
      check();
    });
  }

  scene(name, from = 0, ms = timeout) {
    return this.waitLine(`"${name}" scene`, (l) => l.event === 'scene' && l.name === name, from, ms);
  }

  lastBattle() {
    for (let i = this.lines.length - 1; i >= 0; --i) if (this.lines[i].event === 'battle') return this.lines[i];
    return null;
  }

  // The game's view and where it sits on the page: letterboxed into the canvas.
  async layout() {
    const res = [...this.lines].reverse().find((l) => l.event === 'resolution');
    if (!res) fail(`${this.name}: the game wrote no "resolution" line`);
    const view = { w: res.w, h: res.h };
    const rect = await this.page.evaluate(() => {
      const c = (window.Module && Module.canvas) || document.querySelector('canvas');
      const r = c.getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height };
    });
    const s = Math.min(rect.w / view.w, rect.h / view.h);
    return { view, rect, s, ox: rect.x + (rect.w - view.w * s) / 2, oy: rect.y + (rect.h - view.h * s) / 2 };
  }

  toPage(l, p) {
    return { x: l.ox + p.x * l.s, y: l.oy + p.y * l.s };
  }

  // Waits for `n` of the page's animation frames: the game's frames, however slow they come.
  frames(n) {
    return this.page.evaluate(
      (n) =>
        new Promise((resolve) => {
          const step = () => (--n <= 0 ? resolve() : requestAnimationFrame(step));
          requestAnimationFrame(step);
        }),
      n,
    );
  }

  touch(type, p) {
    return this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
    });
  }

  // A finger down for a few frames and up again, at a point of the view.
  async tap(l, at) {
    const p = this.toPage(l, at);
    await this.touch('touchStart', p);
    await this.frames(3);
    await this.touch('touchEnd', p);
    await this.frames(2);
  }

  // Taps at `at` (a function of the view, read again each time) until the scene `name`
  // comes (a line of it from trace line `from` on), a few frames apart so each tap is its own.
  async tapUntilScene(name, at, from = this.lines.length, gap = 30) {
    const arrived = this.scene(name, from).then(
      () => true,
      (e) => e,
    );
    let done = false;
    arrived.then(() => (done = true));
    while (!done) {
      const l = await this.layout();
      await this.tap(l, at(l.view));
      await Promise.race([this.frames(gap), arrived]);
    }
    const result = await arrived;
    if (result !== true) throw result;
  }

  // A finger drag in a straight line at `speed` view pixels a second: the position follows
  // the clock, so a late event does not slow the drag down.
  async drag(l, from, to, speed) {
    const a = this.toPage(l, from), b = this.toPage(l, to);
    const duration = Math.hypot(to.x - from.x, to.y - from.y) / speed;
    await this.touch('touchStart', a);
    await this.frames(2);
    const t0 = performance.now();
    const sent = [];
    for (;;) {
      const t = Math.min(1, (performance.now() - t0) / 1000 / duration);
      sent.push(this.touch('touchMove', { x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t }));
      if (t >= 1) break;
      await new Promise((r) => setTimeout(r, 4));
    }
    const made = Math.hypot(to.x - from.x, to.y - from.y) / ((performance.now() - t0) / 1000);
    await Promise.all(sent);
    await this.touch('touchEnd', b);
    return made;
  }

  async screenshot(name) {
    const file = path.join(out, name);
    const l = await this.layout();
    const clip = { x: l.ox, y: l.oy, width: l.view.w * l.s, height: l.view.h * l.s };
    const png = await this.page.screenshot({ path: file, clip });
    return { file, png };
  }

  async close() {
    if (this.page) await this.page.close();
    fs.closeSync(this.log);
    this.log = null;
  }
}

// A picture is not blank when it has many colours and no colour covers most of it: a
// black, white or one-colour "Loading…" page has neither.
async function notBlank(browser, shot) {
  const page = await browser.newPage();
  try {
    const stats = await page.evaluate(async (data) => {
      const img = new Image();
      img.src = `data:image/png;base64,${data}`;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const px = g.getImageData(0, 0, c.width, c.height).data;
      const counts = new Map();
      for (let i = 0; i < px.length; i += 4) {
        const key = ((px[i] >> 3) << 10) | ((px[i + 1] >> 3) << 5) | (px[i + 2] >> 3);
        counts.set(key, (counts.get(key) || 0) + 1);
      }
      return { colours: counts.size, top: Math.max(...counts.values()) / (px.length / 4), w: c.width, h: c.height };
    }, Buffer.from(shot.png).toString('base64'));
    const what =
      `${path.basename(shot.file)} (${stats.w}x${stats.h}): ${stats.colours} colours, ` +
      `the commonest ${(stats.top * 100).toFixed(0)}%`;
    if (stats.colours < 200 || stats.top > 0.6) fail(`${what}: blank`);
    say(what);
  } finally {
    await page.close();
  }
}

// What the game saw of a drag (its pointer lines from `from` on): the steps of the frames
// that crossed the bar's x, where it saw the drag start, and whether the turn held.
function seen(game, from, barX) {
  const s = { minCross: Infinity, maxCross: 0, first: null, stayed: true };
  let prev = null;
  for (let i = from; i < game.lines.length; ++i) {
    const l = game.lines[i];
    if (l.event === 'battle' && l.StageStatus !== PLAYER_TURN) s.stayed = false;
    if (l.event !== 'pointer' || !l.held) continue;
    if (s.first === null) s.first = l;
    if (prev && Math.min(prev.x, l.x) <= barX && Math.max(prev.x, l.x) >= barX) {
      s.minCross = Math.min(s.minCross, l.path);
      s.maxCross = Math.max(s.maxCross, l.path);
    }
    prev = l;
  }
  return s;
}

async function titleAndTouch(browser) {
  const game = new GamePage(browser, 'touch');
  try {
    await game.open('trace=-', { width: 1280, height: 720, hasTouch: true });
    await game.scene('TitleScene');
    say(`the title after ${since(game.opened)}`);
    const first = await game.layout();
    const { view, rect } = first;
    say(`view ${view.w}x${view.h} in a canvas of ${rect.w}x${rect.h} at (${rect.x}, ${rect.y})`);
    // A tap cuts the title's entrance short and shows its menu; the next ones press GAME
    // START. The first also shows that a touch lands where it was aimed.
    const mark = game.lines.length;
    await game.tap(first, toView(first.view, START_BUTTON));
    await game.frames(30);
    await notBlank(browser, await game.screenshot('title.png'));
    await game.tapUntilScene('DemoMain', (view) => toView(view, START_BUTTON), mark);
    const press = game.lines.slice(mark).find((l) => l.event === 'pointer' && l.held);
    const aim = toView(first.view, START_BUTTON);
    if (!press) fail('the game saw no press of the taps on GAME START');
    if (Math.abs(press.x - aim.x) > 2 || Math.abs(press.y - aim.y) > 2)
      fail(`a tap aimed at (${aim.x}, ${aim.y}) of the view reached the game at (${press.x}, ${press.y})`);
    const at = (p) => `(${p.x.toFixed(0)}, ${p.y.toFixed(0)})`;
    say(`GAME START tapped, the story begins (a tap aimed at ${at(aim)} arrived at ${at(press)})`);
    await game.tapUntilScene('GameMainS1', (view) => ({ x: view.w / 2, y: view.h * 0.6 }));
    say('tapped through the story to stage 1');

    const notes = [];
    let landed = null;
    for (let attempt = 0; attempt < 10; ++attempt) {
      const turnFrom = game.lines.length;
      const b = game.lastBattle();
      const turnOrEnd = (l) => l.event === 'battle' && (l.StageStatus === PLAYER_TURN || l.StageStatus >= BATTLE_OVER);
      if (!b || b.StageStatus !== PLAYER_TURN) await game.waitLine('player turn', turnOrEnd, turnFrom);
      if (game.lastBattle().StageStatus >= BATTLE_OVER)
        fail(`the battle ended before a swipe landed; ${notes.join('; ')}`);
      await game.frames(20); // the turn's banner enters
      if (game.lastBattle().StageStatus !== PLAYER_TURN) continue;
      const l = await game.layout();
      const hp = game.lastBattle().EnemyHitPoint;
      const from = game.lines.length;
      const a = toView(l.view, { x: CHEEK.x + SWIPE_REACH, y: CHEEK.y });
      const z = toView(l.view, { x: CHEEK.x - SWIPE_REACH, y: CHEEK.y });
      const speed = (3000 * l.view.w) / 1280;
      const made = await game.drag(l, a, z, speed);
      // A landed slap takes her HP within a few frames; a second and a half is ample.
      await game.frames(90);
      const fell = game.lines.slice(from).find((x) => x.event === 'battle' && x.EnemyHitPoint < hp);
      const s = seen(game, from, toView(l.view, CHEEK).x);
      notes.push(
        `drag at ${made.toFixed(0)} px/s of the view, crossing her cheek in frames of ${s.minCross.toFixed(0)}` +
          `-${s.maxCross.toFixed(0)} px (the rule ${stepRule(l.view).toFixed(1)})` +
          (fell ? `, her HP ${hp} -> ${fell.EnemyHitPoint}` : ', no damage'),
      );
      if (s.first === null) fail(`the game saw none of the drag; ${notes.join('; ')}`);
      if (Math.abs(s.first.x - a.x) > 2 || Math.abs(s.first.y - a.y) > 2)
        fail(`a drag started at (${a.x}, ${a.y}) of the view reached the game at (${s.first.x}, ${s.first.y})`);
      if (fell) {
        landed = fell;
        break;
      }
      // A drag the game saw fast enough where it crossed her cheek must land; one it saw
      // slower (touch events bunched between frames) or that outlived the turn is made again.
      if (s.stayed && s.minCross >= stepRule(l.view) && s.minCross !== Infinity)
        fail(`a swipe the game saw fast enough across her cheek dealt no damage; ${notes.join('; ')}`);
    }
    say(notes.join('; '));
    if (!landed)
      fail(`no swipe seen fast enough across her cheek (is her bar still at x = ${CHEEK.x}?); ${notes.join('; ')}`);
    await game.frames(5);
    await notBlank(browser, await game.screenshot('battle.png'));
  } finally {
    await game.close();
  }
}

async function japaneseStory(browser) {
  // A screen of another shape: the view is letterboxed into what the page gives it.
  const game = new GamePage(browser, 'ja');
  try {
    await game.open('lang=ja&trace=-', { width: 1280, height: 800, hasTouch: true });
    await game.scene('TitleScene');
    await game.tapUntilScene('DemoMain', (view) => toView(view, START_BUTTON));
    say('the Japanese story begins');
    // The page types itself out; a tap shows all of it.
    await game.frames(90);
    const l = await game.layout();
    await game.tap(l, { x: l.view.w / 2, y: l.view.h * 0.6 });
    await game.frames(20);
    await notBlank(browser, await game.screenshot('story-ja.png'));
  } finally {
    await game.close();
  }
}

async function wholeRun(browser) {
  const game = new GamePage(browser, 'autoplay');
  try {
    await game.open('headless&autoplay&seed=1&until=StartUp:2&trace=-', { width: 1280, height: 720 });
    const t = Date.now();
    await game.waitLine('"exit" line', (l) => l.event === 'exit');
    // The page has no /proc to read its peak memory from.
    const strip = (s) => s.replace(/,"peakRssKb":[0-9]*/, '');
    const page = fs
      .readFileSync(path.join(out, 'autoplay.log'), 'utf8')
      .split('\n')
      .filter((s) => s.startsWith('{'))
      .map(strip);
    const desk = fs.readFileSync(desktopTrace, 'utf8').split('\n').filter((s) => s !== '').map(strip);
    fs.writeFileSync(path.join(out, 'page.trace'), page.join('\n') + '\n');
    for (let i = 0; i < Math.max(page.length, desk.length); ++i)
      if (page[i] !== desk[i])
        fail(
          `the page's trace differs from the desktop's at line ${i + 1}:\n` +
            `  desktop: ${desk[i] ?? '(ended)'}\n  page:    ${page[i] ?? '(ended)'}`,
        );
    say(`a whole autoplay run wrote the desktop's trace, ${page.length} lines, in ${since(t)}`);
  } finally {
    await game.close();
  }
}

let browser;
try {
  browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    timeout,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-dev-shm-usage'],
  });
} catch (e) {
  console.error(`web_test: Chromium did not start: ${e.message.split('\n')[0]}`);
  process.exit(1);
}
let status = 1;
try {
  await titleAndTouch(browser);
  await japaneseStory(browser);
  await wholeRun(browser);
  say(`passed in ${since(started)}`);
  status = 0;
} catch (e) {
  console.error(`web_test: ${e instanceof Failure ? e.message : e.stack}`);
} finally {
  await browser.close();
}
process.exit(status);
