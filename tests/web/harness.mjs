// What the browser tests share: a copy of the built site served on 127.0.0.1, Debian's
// chromium driven headless, the game's log read back from the console, and waits on its
// lines (never on bare sleeps where a line can be awaited).
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const site = process.env.CLAWHATCH_SITE || path.join(root, 'build-web/site');
export const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

export const PHONE = { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
const PHONE_AGENT = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A copy of the site (plus the test's own files) served until stop(); from: another built site.
export async function serve(extra = {}, from = site) {
  if (!fs.existsSync(path.join(from, 'index.html'))) throw new Error(from + ' is not built (./play --web builds it)');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'clawhatch-site-'));
  fs.cpSync(from, dir, { recursive: true });
  for (const [name, text] of Object.entries(extra)) fs.writeFileSync(path.join(dir, name), text);
  const portFile = path.join(dir, '.port');
  const server = spawn('python3', [path.join(root, 'tools/web/serve.py'), '--port-file', portFile, dir], {
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  const t0 = Date.now();
  while (!fs.existsSync(portFile)) {
    if (server.exitCode !== null || Date.now() - t0 > 20000) throw new Error('the test server did not start');
    await sleep(50);
  }
  const port = fs.readFileSync(portFile, 'utf8').trim();
  return {
    url: `http://127.0.0.1:${port}/`,
    dir,
    stop() {
      server.kill();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

export function chromiumArgs(extra = []) {
  const args = [
    '--disable-gpu',
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-default-apps',
    '--disable-sync',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-features=Translate,MediaRouter,OptimizationHints',
    '--metrics-recording-only',
    '--mute-audio',
    '--autoplay-policy=document-user-activation-required',
    ...extra,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

export async function launch(extra = []) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: chromiumArgs(extra),
    protocolTimeout: 120000,
  });
}

// A page in a fresh profile context (its own storage), logging the game's lines.
export async function open(browser, viewport = PHONE) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (viewport.isMobile) await page.setUserAgent(PHONE_AGENT);
  await page.setViewport(viewport);
  const game = new GameLog(page);
  page.setDefaultTimeout(60000);
  return { context, page, game };
}

const NOISE = [/GL Driver Message/, /AudioContext was not allowed/, /ScriptProcessorNode is deprecated/, /^\[page\] no offline copy/];

export class GameLog {
  constructor(page) {
    this.lines = [];
    this.errors = [];
    page.on('console', (m) => {
      const text = m.text();
      if (NOISE.some((re) => re.test(text))) return;
      this.lines.push(text);
      if (process.env.CLAWHATCH_WEB_VERBOSE) console.log('  | ' + text);
    });
    page.on('pageerror', (e) => this.errors.push(String(e)));
  }

  // Game lines ([info]/[error]) from index from on.
  game(from = 0) {
    return this.lines.slice(from).filter((l) => l.startsWith('[info] ') || l.startsWith('[error] '));
  }

  has(text, from = 0) {
    return this.lines.slice(from).some((l) => l.includes(text));
  }

  mark() {
    return this.lines.length;
  }

  // Waits for a line containing text after index from; returns the index past it.
  async wait(text, { from = 0, timeout = 60000 } = {}) {
    const t0 = Date.now();
    for (;;) {
      const i = this.lines.findIndex((l, k) => k >= from && l.includes(text));
      if (i >= 0) return i + 1;
      if (this.errors.length) throw new Error('page error: ' + this.errors.join('; '));
      if (Date.now() - t0 > timeout)
        throw new Error(`no "${text}" within ${timeout} ms; last lines:\n` + this.lines.slice(-15).join('\n'));
      await sleep(25);
    }
  }
}

// Polls fn (run in the page, with arg) until it returns something truthy; returns that. The
// wait is on the test's side, so a long wait is not one long protocol call.
export async function until(page, fn, { arg, timeout = 60000, every = 100, what = 'the condition' } = {}) {
  const t0 = Date.now();
  for (;;) {
    const v = await page.evaluate(fn, arg);
    if (v) return v;
    if (Date.now() - t0 > timeout) throw new Error(`no ${what} within ${timeout} ms`);
    await sleep(every);
  }
}

// Waits until the page's save is written back to IndexedDB and nothing is pending.
export async function saved(page, atLeast = 1) {
  await page.waitForFunction((n) => window.clawhatch && clawhatch.saves >= n && clawhatch.saveIdle(), { timeout: 30000 }, atLeast);
}

// The reference screen (720x1080 portrait) to CSS pixels: the reference fits inside the
// viewport (less its safe-area insets) and sits in the room left over at anchorY (the middle
// for panels and the front end; the claw scene's game area sits at the bottom, anchorY 1).
export function toCss(viewport, x, y, { anchorY = 0.5, insets = {} } = {}) {
  const { top = 0, bottom = 0, left = 0, right = 0 } = insets;
  const w = viewport.width - left - right, h = viewport.height - top - bottom;
  const scale = Math.min(w / 720, h / 1080);
  const ox = left + (w - 720 * scale) / 2;
  const oy = top + (h - 1080 * scale) * anchorY;
  return [ox + x * scale, oy + y * scale];
}

// The widest bands of a page screenshot, as fractions of its rows and of its columns: runs of
// neighbouring rows (columns) that are each one flat colour (no channel varies by more than 3
// along them), as a game drawn in a fixed box leaves around it. A panel's plain interior
// rows are short runs, not a band.
export async function flatBands(page) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const { width: w, height: h } = img;
    const px = g.getImageData(0, 0, w, h).data;
    const flat = (n, at) => {
      const lo = [255, 255, 255], hi = [0, 0, 0];
      for (let i = 0; i < n; i++) {
        const o = at(i) * 4;
        for (let k = 0; k < 3; k++) {
          lo[k] = Math.min(lo[k], px[o + k]);
          hi[k] = Math.max(hi[k], px[o + k]);
        }
      }
      return hi.every((v, k) => v - lo[k] <= 3);
    };
    const widest = (n, isFlat) => {
      let best = 0, run = 0;
      for (let i = 0; i < n; i++) {
        run = isFlat(i) ? run + 1 : 0;
        best = Math.max(best, run);
      }
      return best;
    };
    const rows = widest(h, (y) => flat(w, (x) => y * w + x));
    const cols = widest(w, (x) => flat(h, (y) => y * w + x));
    return { rows: rows / h, cols: cols / w, width: w, height: h };
  }, png);
}

// The screen rectangle of the game object at path in CSS pixels (a world object: its point),
// or null when it is missing or hidden.
export async function rectOf(page, path) {
  return page.evaluate((p) => {
    Module.ccall('clawhatch_rect_of', null, ['string'], [p]);
    const r = Module.clawhatchRect;
    if (!r) return null;
    const k = Module.canvas.width / Module.canvas.getBoundingClientRect().width;
    return { x: r[0] / k, y: r[1] / k, w: r[2] / k, h: r[3] / k };
  }, path);
}

// Safe-area insets the page's env(safe-area-inset-*) reports (CSS pixels), as a phone's notch.
export async function setInsets(page, insets) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  const all = {};
  for (const [k, v] of Object.entries(insets)) {
    all[k] = v;
    all[k + 'Max'] = v;
  }
  await sessions.get(page).send('Emulation.setSafeAreaInsetsOverride', { insets: all });
}

// Where the game draws the object at path (a scene path such as "Controls/Handle"), in CSS
// pixels of the page: asked of the game, so it holds whatever the screen's shape.
export async function locate(page, path) {
  const at = await page.evaluate((p) => Module.ccall('clawhatch_locate', 'number', ['string'], [p]) && Module.clawhatchLocated, path);
  if (!at) throw new Error('the game has no ' + path + ' on the screen');
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return [b.left, b.top, b.width, b.height];
  });
  return [r[0] + at[0] * r[2], r[1] + at[1] * r[3]];
}

// The saved values of the page's store: its files copied out of the page, read with Python's
// sqlite3 (the write-ahead log replays on open).
export async function storedValues(page) {
  const files = await page.evaluate(() => {
    const out = {};
    for (const name of FS.readdir('/save')) {
      if (name.startsWith('prefs.sqlite')) out[name] = Array.from(FS.readFile('/save/' + name));
    }
    return out;
  });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'clawhatch-store-'));
  try {
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), Buffer.from(bytes));
    if (!files['prefs.sqlite']) return {};
    const py = spawnSync('python3', ['-c', `
import json, sqlite3, sys
c = sqlite3.connect(sys.argv[1])
out = {k: v for k, v in c.execute("select key, coalesce(int_value, text_value) from prefs")}
print(json.dumps(out))
`, path.join(dir, 'prefs.sqlite')], { encoding: 'utf8' });
    if (py.status !== 0) throw new Error('reading the store: ' + py.stderr);
    return JSON.parse(py.stdout);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Mean brightness (0-255) of a small square of the page around a CSS point.
export async function brightness(page, x, y, r = 4) {
  const png = await page.screenshot({ clip: { x: x - r, y: y - r, width: 2 * r, height: 2 * r }, encoding: 'base64' });
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    let sum = 0;
    for (let i = 0; i < px.length; i += 4) sum += (px[i] + px[i + 1] + px[i + 2]) / 3;
    return sum / (px.length / 4);
  }, png);
}

// Touch points through the protocol (one session a page, which keeps the touches), so two
// fingers can be down at once.
const sessions = new WeakMap();
export async function touch(page, type, points) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  await sessions.get(page).send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map(([x, y, id]) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}
