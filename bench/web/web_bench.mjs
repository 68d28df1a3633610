// The browser build against the desktop build, medians of several runs on this machine:
// navigation (exec on the desktop) to the first presented frame, cold and cached; the size of
// what each ships, raw and compressed; CPU per frame at rest on the claw scene and during a
// drop. Run through bench/web/web_bench.sh, which builds what is missing and gives the
// desktop half a display.
//
// usage: node web_bench.mjs [--runs N] [--site DIR] [--desktop BIN] [--no-desktop] [--no-cpu] [--json FILE]
import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
// The same driver, lock file and browser flags as the browser tests.
const { chromiumArgs, PHONE } = await import(pathToFileURL(path.join(root, 'tests/web/harness.mjs')).href);
const requireDriver = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = (await import(pathToFileURL(requireDriver.resolve('puppeteer-core')).href)).default;

const GOALS = { coldMs: 1500, cachedMs: 600, compressedBytes: 6e6, cpuRatio: 2 };
const FPS = 60;
// Frame windows of bench/web/drop.txt: rest, then the drop and the claw's way back.
const REST = [90, 330];
const DROP = [330, 330 + 6 * FPS];
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

function usage(msg) {
  if (msg) console.error('web_bench: ' + msg);
  console.error('usage: web_bench.mjs [--runs N] [--site DIR] [--desktop BIN] [--no-desktop] [--no-cpu] [--json FILE]');
  process.exit(2);
}

const opt = { runs: 5, site: path.join(root, 'build-web/site'), desktop: path.join(root, 'build/clawhatch'), json: null, cpu: true };
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  const value = () => (i + 1 < process.argv.length ? process.argv[++i] : usage(a + ' needs a value'));
  if (a === '--runs') opt.runs = Math.max(1, parseInt(value(), 10) || 0);
  else if (a === '--site') opt.site = path.resolve(value());
  else if (a === '--desktop') opt.desktop = path.resolve(value());
  else if (a === '--no-desktop') opt.desktop = null;
  else if (a === '--json') opt.json = path.resolve(value());
  else if (a === '--no-cpu') opt.cpu = false;
  else usage('unknown argument ' + a);
}
if (!fs.existsSync(path.join(opt.site, 'index.html'))) usage(opt.site + ' has no index.html (./play --web builds it)');
if (opt.desktop && !fs.existsSync(opt.desktop)) usage(opt.desktop + ' is missing (build the desktop game, or --no-desktop)');
if (opt.desktop && !process.env.DISPLAY) usage('the desktop half needs a display (run it under xvfb-run -a, or --no-desktop)');

const median = (v) => {
  const s = v.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
};
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'clawhatch-web-bench-'));
const cleanups = [() => fs.rmSync(tmp, { recursive: true, force: true })];
function cleanup() {
  while (cleanups.length) {
    try {
      cleanups.pop()();
    } catch (e) {
      // best effort
    }
  }
}
process.on('exit', cleanup);
process.on('SIGINT', () => process.exit(130));

// ------------------------------------------------------------------------------- sizes

function filesUnder(dir, skip) {
  const out = [];
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) out.push(...filesUnder(p, skip));
    else if (e.isFile() && !skip(p)) out.push(p);
  }
  return out;
}

// Raw bytes and per-file gzip -9 and brotli q11 (a file that does not shrink ships raw).
function sizes(files) {
  const s = { files: files.length, raw: 0, gzip: 0, brotli: 0 };
  for (const f of files) {
    const data = fs.readFileSync(f);
    const gz = zlib.gzipSync(data, { level: 9 }).length;
    const br = zlib.brotliCompressSync(data, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length },
    }).length;
    s.raw += data.length;
    s.gzip += Math.min(gz, data.length);
    s.brotli += Math.min(br, data.length);
  }
  return s;
}

// --------------------------------------------------------------------------- the server

// The site as served, plus the drop script beside it (script= takes a file of the site).
function servedFolder() {
  const dir = path.join(tmp, 'site');
  fs.mkdirSync(dir);
  for (const name of fs.readdirSync(opt.site)) fs.symlinkSync(path.join(opt.site, name), path.join(dir, name));
  fs.copyFileSync(path.join(here, 'drop.txt'), path.join(dir, 'bench-drop.txt'));
  return dir;
}

// Every response's body bytes, the service worker's requests included, go to this log.
const served = path.join(tmp, 'served.log');

function takeServed() {
  let text = '';
  try {
    text = fs.readFileSync(served, 'utf8');
  } catch (e) {
    // nothing served yet
  }
  fs.writeFileSync(served, '');
  const t = { bytes: 0, requests: 0, twice: [] };
  const seen = new Set();
  for (const line of text.split('\n')) {
    const m = line.match(/^(\S+) (\d+)$/);
    if (!m) continue;
    t.bytes += +m[2];
    t.requests++;
    if (seen.has(m[1]) && !t.twice.includes(m[1])) t.twice.push(m[1]);
    seen.add(m[1]);
  }
  return t;
}

async function serve(dir) {
  const portFile = path.join(tmp, 'port');
  const child = spawn('python3', [path.join(here, 'counting_serve.py'), '--log', served, '--port-file', portFile, dir], {
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  cleanups.push(() => child.kill());
  for (let i = 0; i < 200; i++) {
    if (fs.existsSync(portFile)) return 'http://127.0.0.1:' + fs.readFileSync(portFile, 'utf8').trim() + '/';
    if (child.exitCode !== null) throw new Error('serve.py ended with status ' + child.exitCode);
    await sleep(25);
  }
  throw new Error('serve.py did not start');
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// -------------------------------------------------------------------------- the browser

async function launch() {
  const profile = fs.mkdtempSync(path.join(tmp, 'profile-'));
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: chromiumArgs(),
    protocolTimeout: 300000,
  });
}

// Frames the page drew since the game's first present (the game steps once an animation
// frame), counted in the page.
const FRAME_COUNTER = `(() => {
  window.__bench = { frames: 0 };
  const tick = () => {
    const c = window.clawhatch;
    if (c && c.timings && c.timings.firstFrame !== undefined) window.__bench.frames++;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
})();`;

async function openPage(browser, errors) {
  const page = await browser.newPage();
  await page.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
  await page.evaluateOnNewDocument(FRAME_COUNTER);
  // The game's own [error] lines (an advert with no fill offline) are its log, not a fault.
  page.on('console', (m) => {
    if (m.type() === 'error' && !m.text().startsWith('[error]')) errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  return page;
}

async function firstFrame(page, timeout = 30000) {
  await page.waitForFunction(
    () => window.clawhatch && (window.clawhatch.timings.firstFrame !== undefined || window.clawhatch.ended !== null),
    { timeout, polling: 10 });
  const t = await page.evaluate(() => ({ ...window.clawhatch.timings, ended: window.clawhatch.ended }));
  if (t.firstFrame === undefined) throw new Error('the game ended before its first frame (status ' + t.ended + ')');
  return t;
}

const medianPhases = (runs) =>
  Object.fromEntries(['downloaded', 'runtime', 'storageReady', 'firstFrame'].map((k) => [k, median(runs.map((p) => p[k]))]));

// Cold: a fresh profile (no HTTP cache, no service worker, no save). Cached: a second tab of
// the same profile once the service worker holds the files.
async function startRuns(url) {
  const cold = [], cached = [], phases = [], cachedPhases = [], transfers = [];
  for (let i = 0; i < opt.runs; i++) {
    const browser = await launch();
    try {
      const errors = [];
      let page = await openPage(browser, errors);
      takeServed();
      await page.goto(url, { waitUntil: 'load' });
      const t = await firstFrame(page);
      cold.push(t.firstFrame);
      phases.push(t);
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
      });
      // Everything the first visit fetches, the service worker's copies included.
      await sleep(1500);
      transfers.push(takeServed());
      await page.close();
      page = await openPage(browser, errors);
      await page.goto(url, { waitUntil: 'load' });
      const c = await firstFrame(page);
      const controlled = await page.evaluate(() => !!navigator.serviceWorker.controller);
      if (!controlled) throw new Error('the second visit was not served by the service worker');
      cached.push(c.firstFrame);
      cachedPhases.push(c);
      await page.close();
      if (errors.length) throw new Error('the page reported errors: ' + errors.join(' | '));
    } finally {
      await browser.close();
    }
  }
  return {
    coldMs: median(cold),
    cachedMs: median(cached),
    cold,
    cached,
    phases: medianPhases(phases),
    cachedPhases: medianPhases(cachedPhases),
    transferBytes: median(transfers.map((t) => t.bytes)),
    fetchedTwice: [...new Set(transfers.flatMap((t) => t.twice))],
  };
}

// CPU seconds (user + system) of a process and everything below it, in all and by Chromium
// process type (gpu-process, renderer, ...).
function treeCpu(pid) {
  const tick = 100; // USER_HZ on Linux
  const parent = new Map(), cpu = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    let stat;
    try {
      stat = fs.readFileSync('/proc/' + d + '/stat', 'utf8');
    } catch (e) {
      continue;
    }
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(+d, +f[1]);
    cpu.set(+d, (+f[11] + +f[12]) / tick);
  }
  const out = { all: 0 };
  for (const [p] of cpu) {
    for (let q = p; q > 1; q = parent.get(q)) {
      if (q === pid) {
        let type = 'browser';
        try {
          const m = fs.readFileSync('/proc/' + p + '/cmdline', 'utf8').match(/--type=([a-z-]+)/);
          if (m) type = m[1];
        } catch (e) {
          // ended meanwhile
        }
        out.all += cpu.get(p);
        out[type] = (out[type] || 0) + cpu.get(p);
        break;
      }
      if (!parent.has(q)) break;
    }
  }
  return out;
}

// CPU over a window of frames: the page's main thread (CDP TaskDuration) and the whole
// browser (every process: the GPU process draws WebGL in software here).
async function cpuRuns(url) {
  const blank = () => ({ main: [], all: [], gpu: [], renderer: [], fps: [] });
  const rest = blank(), drop = blank();
  for (let i = 0; i < opt.runs; i++) {
    const browser = await launch();
    try {
      const errors = [];
      const page = await openPage(browser, errors);
      const cdp = await page.createCDPSession();
      await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });
      const pid = browser.process().pid;
      await page.goto(url, { waitUntil: 'load' });
      await firstFrame(page);
      const sample = async (atFrame) => {
        await page.waitForFunction((n) => window.__bench.frames >= n, { timeout: 120000, polling: 'raf' }, atFrame);
        const frames = await page.evaluate(() => window.__bench.frames);
        const { metrics } = await cdp.send('Performance.getMetrics');
        const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
        return { frames, task: m.TaskDuration, wall: m.Timestamp, cpu: treeCpu(pid) };
      };
      const s = [await sample(REST[0]), await sample(REST[1]), await sample(DROP[1])];
      for (const [into, a, b] of [[rest, s[0], s[1]], [drop, s[1], s[2]]]) {
        const n = b.frames - a.frames;
        into.main.push(((b.task - a.task) * 1000) / n);
        const per = (k) => (((b.cpu[k] || 0) - (a.cpu[k] || 0)) * 1000) / n;
        into.all.push(per('all'));
        into.gpu.push(per('gpu-process'));
        into.renderer.push(per('renderer'));
        into.fps.push(n / (b.wall - a.wall));
      }
      const ended = await page.evaluate(() => window.clawhatch.ended);
      if (ended !== null) throw new Error('the game ended during the drop (status ' + ended + ')');
      if (errors.length) throw new Error('the page reported errors: ' + errors.join(' | '));
    } finally {
      await browser.close();
    }
  }
  const m = (o) => ({
    mainMs: median(o.main), allMs: median(o.all), gpuMs: median(o.gpu), rendererMs: median(o.renderer), fps: median(o.fps),
  });
  return { rest: m(rest), drop: m(drop) };
}

// -------------------------------------------------------------------------- the desktop

// Runs the game, returning its CPU seconds (from the waiting shell's child times) and its
// first present's CLOCK_MONOTONIC stamp against the moment of the exec.
function runDesktop(args, stamp) {
  fs.rmSync(stamp, { force: true });
  const t0 = Number(process.hrtime.bigint()) / 1e9;
  const r = spawnSync('sh', ['-c', '"$@" >/dev/null 2>&1; s=$?; cat /proc/$$/stat; exit $s', 'sh', opt.desktop, ...args], {
    env: { ...process.env, FIRST_FRAME_STAMP: stamp },
    encoding: 'utf8',
  });
  if (r.status !== 0) throw new Error('the desktop game exited with status ' + r.status + ': ' + args.join(' '));
  const f = r.stdout.slice(r.stdout.lastIndexOf(')') + 2).split(' ');
  const cpu = (+f[13] + +f[14]) / 100; // cutime + cstime: the game, waited for
  const at = parseFloat(fs.readFileSync(stamp, 'utf8'));
  return { cpu, firstFrameMs: (at - t0) * 1000 };
}

function desktopRuns() {
  const stamp = path.join(tmp, 'stamp');
  const quiet = ['--log-level', 'error', '--offline'];
  const cold = [], cached = [];
  for (let i = 0; i < opt.runs; i++) {
    const data = fs.mkdtempSync(path.join(tmp, 'desktop-'));
    cold.push(runDesktop(['--data-dir', data, '--quit-after', '0', ...quiet], stamp).firstFrameMs);
    cached.push(runDesktop(['--data-dir', data, '--quit-after', '0', ...quiet], stamp).firstFrameMs);
  }
  // CPU per frame by difference: the same scripted session stopped at each window's ends, at
  // fixed 1/60 s frames (paced at 60 Hz in the window), so the start-up cancels out.
  const script = path.join(here, 'drop.txt');
  const at = (frame) => {
    const data = fs.mkdtempSync(path.join(tmp, 'desktop-'));
    return runDesktop(['--data-dir', data, '--scene', 'ClawMachine', '--seed', '1', '--fixed-dt', String(1 / FPS),
      '--script', script, '--quit-after', String(frame / FPS), ...quiet], stamp).cpu;
  };
  const rest = [], drop = [];
  for (let i = 0; opt.cpu && i < opt.runs; i++) {
    const c = [at(REST[0]), at(REST[1]), at(DROP[1])];
    rest.push(((c[1] - c[0]) * 1000) / (REST[1] - REST[0]));
    drop.push(((c[2] - c[1]) * 1000) / (DROP[1] - DROP[0]));
  }
  return { coldMs: median(cold), cachedMs: median(cached), cold, cached, rest: median(rest), drop: median(drop) };
}

// ------------------------------------------------------------------------------ report

const MB = (b) => (b / 1e6).toFixed(2) + ' MB';
const ms = (x) => (Number.isFinite(x) ? x.toFixed(x < 10 ? 2 : 0) + ' ms' : 'n/a');
const verdict = (ok) => (ok ? 'met' : 'MISSED');

const siteFiles = filesUnder(opt.site, (p) => p.endsWith('.gz') || p.endsWith('.br'));
const web = { size: sizes(siteFiles) };
const folder = servedFolder();
const base = await serve(folder);
console.error('web_bench: ' + opt.runs + ' runs each; site ' + opt.site + ' at ' + base);
web.start = await startRuns(base);
if (opt.cpu) web.cpu = await cpuRuns(base + '?seed=1&offline&scene=ClawMachine&script=bench-drop.txt');
let desk = null;
if (opt.desktop) {
  const shipped = [opt.desktop, ...filesUnder(path.join(root, 'assets'), (p) => p.endsWith('.md'))];
  desk = { size: sizes(shipped), ...desktopRuns() };
}

const rows = [];
const row = (what, w, d, goal) => rows.push([what, w, d ?? '', goal ?? '']);
const ratio = (w, d) => (desk && Number.isFinite(w / d) ? ' (' + (w / d).toFixed(2) + '×)' : '');
row('first frame, cold', ms(web.start.coldMs), desk && ms(desk.coldMs),
  '≤ 1500 ms: ' + verdict(web.start.coldMs <= GOALS.coldMs));
row('first frame, cached', ms(web.start.cachedMs), desk && ms(desk.cachedMs),
  '≤ 600 ms: ' + verdict(web.start.cachedMs <= GOALS.cachedMs));
row('download, raw', MB(web.size.raw), desk && MB(desk.size.raw));
row('download, gzip', MB(web.size.gzip), desk && MB(desk.size.gzip));
row('download, brotli', MB(web.size.brotli), desk && MB(desk.size.brotli),
  '≤ 6 MB: ' + verdict(Math.max(web.size.brotli, web.start.transferBytes) <= GOALS.compressedBytes));
row('cold visit on the wire (page and service worker)', MB(web.start.transferBytes), '');
row('  files fetched twice on it', web.start.fetchedTwice.length ? web.start.fetchedTwice.join(' ') : 'none', '');
for (const k of opt.cpu ? ['rest', 'drop'] : []) {
  const c = web.cpu[k], d = desk && desk[k];
  const what = k === 'rest' ? 'at rest' : 'during a drop';
  row('CPU/frame ' + what + ', all processes', ms(c.allMs) + ratio(c.allMs, d), desk && ms(d),
    desk ? '≤ 2× desktop: ' + verdict(c.allMs <= GOALS.cpuRatio * d) : '');
  row('  of it: GPU process (WebGL in SwiftShader)', ms(c.gpuMs), '');
  row('  of it: renderer process (the page)', ms(c.rendererMs), '');
  row('CPU/frame ' + what + ', page main thread', ms(c.mainMs) + ratio(c.mainMs, d), '',
    desk ? '≤ 2× desktop: ' + verdict(c.mainMs <= GOALS.cpuRatio * d) : '');
  row('frame rate ' + what, c.fps.toFixed(1) + ' /s', desk && '60 /s (paced)');
}

const head = ['median of ' + opt.runs + ' runs', 'browser (360×640 ×3, touch)', 'desktop', 'goal'];
const width = head.map((h, i) => Math.max(h.length, ...rows.map((r) => r[i].length)));
const line = (r) => r.map((c, i) => c.padEnd(width[i])).join('  ').trimEnd();
console.log(line(head));
console.log(width.map((w) => '-'.repeat(w)).join('  '));
for (const r of rows) console.log(line(r));
console.log('');
for (const [what, p] of [['cold', web.start.phases], ['cached', web.start.cachedPhases]]) {
  console.log(what + ' start phases (ms from navigation): files downloaded ' + ms(p.downloaded) + ', runtime ready ' +
    ms(p.runtime) + ', save loaded ' + ms(p.storageReady) + ', first frame ' + ms(p.firstFrame));
}
console.log('runs (ms): cold ' + web.start.cold.map((x) => x.toFixed(0)).join(' ') + '; cached ' +
  web.start.cached.map((x) => x.toFixed(0)).join(' '));
if (desk) console.log('desktop runs (ms): fresh data folder ' + desk.cold.map((x) => x.toFixed(0)).join(' ') +
  '; second run ' + desk.cached.map((x) => x.toFixed(0)).join(' '));
if (opt.json) fs.writeFileSync(opt.json, JSON.stringify({ web, desktop: desk }, null, 1) + '\n');
cleanup();
process.exit(0);
