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

// A copy of the site (plus the test's own files) served until stop().
export async function serve(extra = {}) {
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(site + ' is not built (./play --web builds it)');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'clawhatch-site-'));
  fs.cpSync(site, dir, { recursive: true });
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

// The reference screen (720x1080 portrait) to CSS pixels of a letterboxed viewport.
export function toCss(viewport, x, y) {
  const scale = Math.min(viewport.width / 720, viewport.height / 1080);
  const ox = (viewport.width - 720 * scale) / 2;
  const oy = (viewport.height - 1080 * scale) / 2;
  return [ox + x * scale, oy + y * scale];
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
