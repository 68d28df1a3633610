// The browser build against the desktop build, medians of several runs on this machine, a
// browser run and a desktop run in turn: navigation (exec on the desktop) to the first
// presented frame, cold and cached, as it is and with the CPU throttled 4x (a mid-range
// phone); the size of what each ships, raw and compressed; CPU per frame at rest on the claw
// scene and during a drop, the desktop window at the page's CSS size (360x640, the verdict)
// and at its own 480x720; the longest main-thread task after the first frame; with
// --lighthouse, Lighthouse's mobile performance score and total blocking time. Run through
// bench/web/web_bench.sh, which builds what is missing and gives the desktop half a display.
//
// usage: node web_bench.mjs [--runs N] [--site DIR] [--desktop BIN] [--no-desktop] [--no-cpu | --no-start] [--lighthouse]
//        [--json FILE]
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

const GOALS = { throttledColdMs: 1000, throttledCachedMs: 500, compressedBytes: 6e6, cpuRatio: 2, mainRatio: 1.2,
  longTaskMs: 50 };
const THROTTLE = 4; // Chromium's CPU throttling, the mobile profile of Lighthouse
const FPS = 60;
// Frame windows of bench/web/drop.txt: rest, then the drop and the claw's way back.
const REST = [90, 330];
const DROP = [330, 330 + 6 * FPS];
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
// The desktop window: at the page's CSS size (what the verdict reads) and its own default.
const SAME = [360, 640];
const OWN = [480, 720];

function usage(msg) {
  if (msg) console.error('web_bench: ' + msg);
  console.error('usage: web_bench.mjs [--runs N] [--site DIR] [--desktop BIN] [--no-desktop] [--no-cpu | --no-start] [--lighthouse] [--json FILE]');
  process.exit(2);
}

const opt = { runs: 5, site: path.join(root, 'build-web/site'), desktop: path.join(root, 'build/clawhatch'), json: null, cpu: true, start: true,
  lighthouse: false };
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  const value = () => (i + 1 < process.argv.length ? process.argv[++i] : usage(a + ' needs a value'));
  if (a === '--runs') opt.runs = Math.max(1, parseInt(value(), 10) || 0);
  else if (a === '--site') opt.site = path.resolve(value());
  else if (a === '--desktop') opt.desktop = path.resolve(value());
  else if (a === '--no-desktop') opt.desktop = null;
  else if (a === '--json') opt.json = path.resolve(value());
  else if (a === '--no-cpu') opt.cpu = false;
  else if (a === '--lighthouse') opt.lighthouse = true;
  else if (a === '--no-start') opt.start = false;
  else usage('unknown argument ' + a);
}
if (!opt.cpu && !opt.start) usage('--no-cpu and --no-start leave nothing to measure');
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
  window.__bench = { frames: 0, longest: 0, long: 0 };
  // Main-thread tasks over 50 ms after the first frame.
  try {
    new PerformanceObserver((list) => {
      const c = window.clawhatch;
      const first = c && c.timings && c.timings.firstFrame;
      if (first === undefined) return;
      for (const e of list.getEntries())
        if (e.startTime >= first) {
          window.__bench.longest = Math.max(window.__bench.longest, e.duration);
          window.__bench.long++;
        }
    }).observe({ type: 'longtask', buffered: true });
  } catch (e) {
    // no long-task timing in this browser
  }
  const tick = () => {
    const c = window.clawhatch;
    if (c && c.timings && c.timings.firstFrame !== undefined) window.__bench.frames++;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
})();`;

async function openPage(browser, errors, throttle = 1) {
  const page = await browser.newPage();
  await page.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
  if (throttle > 1) await (await page.createCDPSession()).send('Emulation.setCPUThrottlingRate', { rate: throttle });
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

// One round of starts. Cold: a fresh profile (no HTTP cache, no service worker, no save).
// Cached: a second tab of the same profile once the service worker holds the files.
async function startRound(url, throttle, into) {
  const browser = await launch();
  try {
    const errors = [];
    let page = await openPage(browser, errors, throttle);
    takeServed();
    await page.goto(url, { waitUntil: 'load' });
    const t = await firstFrame(page);
    into.cold.push(t.firstFrame);
    into.phases.push(t);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
    });
    // Everything the first visit fetches, the service worker's copies included.
    await sleep(1500);
    into.transfers.push(takeServed());
    await page.close();
    page = await openPage(browser, errors, throttle);
    await page.goto(url, { waitUntil: 'load' });
    const c = await firstFrame(page);
    const controlled = await page.evaluate(() => !!navigator.serviceWorker.controller);
    if (!controlled) throw new Error('the second visit was not served by the service worker');
    into.cached.push(c.firstFrame);
    into.cachedPhases.push(c);
    await page.close();
    if (errors.length) throw new Error('the page reported errors: ' + errors.join(' | '));
  } finally {
    await browser.close();
  }
}

const startRecord = () => ({ cold: [], cached: [], phases: [], cachedPhases: [], transfers: [] });
const startSummary = (r) => ({
  coldMs: median(r.cold),
  cachedMs: median(r.cached),
  cold: r.cold,
  cached: r.cached,
  phases: medianPhases(r.phases),
  cachedPhases: medianPhases(r.cachedPhases),
  transferBytes: median(r.transfers.map((t) => t.bytes)),
  fetchedTwice: [...new Set(r.transfers.flatMap((t) => t.twice))],
});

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
// browser (every process: the GPU process draws WebGL in software here); one run.
const cpuRecord = () => ({ rest: { main: [], all: [], gpu: [], renderer: [], fps: [] },
  drop: { main: [], all: [], gpu: [], renderer: [], fps: [] }, longest: [], long: [] });
async function cpuRound(url, into) {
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
    for (const [k, a, b] of [['rest', s[0], s[1]], ['drop', s[1], s[2]]]) {
      const n = b.frames - a.frames;
      const o = into[k];
      o.main.push(((b.task - a.task) * 1000) / n);
      const per = (t) => (((b.cpu[t] || 0) - (a.cpu[t] || 0)) * 1000) / n;
      o.all.push(per('all'));
      o.gpu.push(per('gpu-process'));
      o.renderer.push(per('renderer'));
      o.fps.push(n / (b.wall - a.wall));
    }
    const tasks = await page.evaluate(() => ({ longest: window.__bench.longest, long: window.__bench.long }));
    into.longest.push(tasks.longest);
    into.long.push(tasks.long);
    const ended = await page.evaluate(() => window.clawhatch.ended);
    if (ended !== null) throw new Error('the game ended during the drop (status ' + ended + ')');
    if (errors.length) throw new Error('the page reported errors: ' + errors.join(' | '));
  } finally {
    await browser.close();
  }
}
const cpuSummary = (r) => {
  const m = (o) => ({
    mainMs: median(o.main), allMs: median(o.all), gpuMs: median(o.gpu), rendererMs: median(o.renderer),
    fps: median(o.fps), allRuns: o.all, mainRuns: o.main,
  });
  return { rest: m(r.rest), drop: m(r.drop), longestTaskMs: Math.max(0, ...r.longest), longTasks: median(r.long) };
};

// ------------------------------------------------------------------------- Lighthouse

// Lighthouse (bench/web/package-lock.json) with its default mobile settings (a mid-range phone:
// simulated 4x CPU slowdown and a slow network) on a cold visit, in a browser of its own.
const lighthouse = opt.lighthouse
  ? (await import(pathToFileURL(createRequire(path.join(here, 'package.json')).resolve('lighthouse')).href)).default
  : null;
const lighthouseRecord = () => ({ score: [], tbt: [], tasks: [] });
async function lighthouseRound(url, into) {
  const browser = await launch();
  try {
    const port = Number(new URL(browser.wsEndpoint()).port);
    const { lhr } = await lighthouse(url, { port, output: 'json', logLevel: 'error', onlyCategories: ['performance'] });
    if (lhr.runtimeError) throw new Error('Lighthouse: ' + lhr.runtimeError.message);
    into.score.push(lhr.categories.performance.score * 100);
    into.tbt.push(lhr.audits['total-blocking-time'].numericValue);
    const items = (lhr.audits['long-tasks'] && lhr.audits['long-tasks'].details && lhr.audits['long-tasks'].details.items) || [];
    into.tasks.push(items.map((t) => t.duration).sort((a, b) => b - a));
  } finally {
    await browser.close();
  }
}

// -------------------------------------------------------------------------- the desktop

// Runs the game, returning its CPU seconds (from the waiting shell's child times) and its
// first present's CLOCK_MONOTONIC stamp against the moment of the exec.
// With size ([w, h]) the window is resized to it as soon as it shows.
function runDesktop(args, stamp, size) {
  fs.rmSync(stamp, { force: true });
  const t0 = Number(process.hrtime.bigint()) / 1e9;
  const resize = size ? 'python3 "$R" ' + size.join(' ') + ' >/dev/null 2>&1; ' : '';
  const r = spawnSync('sh', ['-c', '"$@" >/dev/null 2>&1 & p=$!; ' + resize + 'wait $p; s=$?; cat /proc/$$/stat; exit $s',
    'sh', opt.desktop, ...args], {
    env: { ...process.env, FIRST_FRAME_STAMP: stamp, R: path.join(here, 'resize_window.py') },
    encoding: 'utf8',
  });
  if (r.status !== 0) throw new Error('the desktop game exited with status ' + r.status + ': ' + args.join(' '));
  const f = r.stdout.slice(r.stdout.lastIndexOf(')') + 2).split(' ');
  const cpu = (+f[13] + +f[14]) / 100; // cutime + cstime: the game, waited for
  const at = parseFloat(fs.readFileSync(stamp, 'utf8'));
  return { cpu, firstFrameMs: (at - t0) * 1000 };
}

const stamp = path.join(tmp, 'stamp');
const quiet = ['--log-level', 'error', '--offline'];
const desktopRecord = () => ({ cold: [], cached: [], rest: [], drop: [], restOwn: [], dropOwn: [] });

// One start on a fresh data folder and one on the folder it left.
function desktopStartRound(into) {
  const data = fs.mkdtempSync(path.join(tmp, 'desktop-'));
  into.cold.push(runDesktop(['--data-dir', data, '--quit-after', '0', ...quiet], stamp).firstFrameMs);
  into.cached.push(runDesktop(['--data-dir', data, '--quit-after', '0', ...quiet], stamp).firstFrameMs);
}

// CPU per frame by difference: the same scripted session stopped at each window's ends, at
// fixed 1/60 s frames (paced at 60 Hz in the window), so the start-up cancels out; the window
// at the page's CSS size and at the desktop's own size.
function desktopCpuRound(into) {
  const script = path.join(here, 'drop.txt');
  const at = (frame, size) => {
    const data = fs.mkdtempSync(path.join(tmp, 'desktop-'));
    return runDesktop(['--data-dir', data, '--scene', 'ClawMachine', '--seed', '1', '--fixed-dt', String(1 / FPS),
      '--script', script, '--quit-after', String(frame / FPS), ...quiet], stamp, size).cpu;
  };
  for (const [size, r, d] of [[SAME, into.rest, into.drop], [OWN, into.restOwn, into.dropOwn]]) {
    const c = [at(REST[0], size), at(REST[1], size), at(DROP[1], size)];
    r.push(((c[1] - c[0]) * 1000) / (REST[1] - REST[0]));
    d.push(((c[2] - c[1]) * 1000) / (DROP[1] - DROP[0]));
  }
}

const desktopSummary = (r) => ({
  coldMs: median(r.cold), cachedMs: median(r.cached), cold: r.cold, cached: r.cached,
  rest: median(r.rest), drop: median(r.drop), restOwn: median(r.restOwn), dropOwn: median(r.dropOwn),
  restRuns: r.rest, dropRuns: r.drop,
});

// ------------------------------------------------------------------------------ report

const MB = (b) => (b / 1e6).toFixed(2) + ' MB';
const ms = (x) => (Number.isFinite(x) ? x.toFixed(x < 10 ? 2 : 0) + ' ms' : 'n/a');
const verdict = (ok) => (ok ? 'met' : 'MISSED');

const siteFiles = filesUnder(opt.site, (p) => p.endsWith('.gz') || p.endsWith('.br'));
const web = { size: sizes(siteFiles) };
const folder = servedFolder();
const base = await serve(folder);
console.error('web_bench: ' + opt.runs + ' runs each; site ' + opt.site + ' at ' + base);
// Browser and desktop runs in turn, so a change in the machine's load falls on both.
const starts = startRecord(), throttled = startRecord(), cpus = cpuRecord(), deskRec = desktopRecord();
const lh = lighthouseRecord();
const cpuUrl = base + '?seed=1&offline&scene=ClawMachine&script=bench-drop.txt';
for (let i = 0; i < opt.runs; i++) {
  if (opt.start) {
    await startRound(base, 1, starts);
    if (opt.desktop) desktopStartRound(deskRec);
    await startRound(base, THROTTLE, throttled);
  }
  if (opt.cpu) {
    await cpuRound(cpuUrl, cpus);
    if (opt.desktop) desktopCpuRound(deskRec);
  }
  if (opt.lighthouse) await lighthouseRound(base, lh);
}
web.start = startSummary(starts);
web.throttled = startSummary(throttled);
if (opt.cpu) web.cpu = cpuSummary(cpus);
let desk = null;
if (opt.desktop) {
  const shipped = [opt.desktop, ...filesUnder(path.join(root, 'assets'), (p) => p.endsWith('.md'))];
  desk = { size: sizes(shipped), ...desktopSummary(deskRec) };
}

const rows = [];
const row = (what, w, d, goal) => rows.push([what, w, d ?? '', goal ?? '']);
const ratio = (w, d) => (desk && Number.isFinite(w / d) ? ' (' + (w / d).toFixed(2) + '×)' : '');
if (opt.start) {
  row('first frame, cold', ms(web.start.coldMs), desk && ms(desk.coldMs) + ' (480×720 window)');
  row('first frame, cached', ms(web.start.cachedMs), desk && ms(desk.cachedMs));
  row('first frame, cold, CPU ' + THROTTLE + '× throttled', ms(web.throttled.coldMs), '',
    '≤ ' + GOALS.throttledColdMs + ' ms: ' + verdict(web.throttled.coldMs <= GOALS.throttledColdMs));
  row('first frame, cached, CPU ' + THROTTLE + '× throttled', ms(web.throttled.cachedMs), '',
    '≤ ' + GOALS.throttledCachedMs + ' ms: ' + verdict(web.throttled.cachedMs <= GOALS.throttledCachedMs));
}
row('download, raw', MB(web.size.raw), desk && MB(desk.size.raw));
row('download, gzip', MB(web.size.gzip), desk && MB(desk.size.gzip));
row('download, brotli', MB(web.size.brotli), desk && MB(desk.size.brotli),
  '≤ 6 MB: ' + verdict(Math.max(web.size.brotli, opt.start ? web.start.transferBytes : 0) <= GOALS.compressedBytes));
if (opt.start) {
  row('cold visit on the wire (page and service worker)', MB(web.start.transferBytes), '');
  row('  files fetched twice on it', web.start.fetchedTwice.length ? web.start.fetchedTwice.join(' ') : 'none', '');
}
for (const k of opt.cpu ? ['rest', 'drop'] : []) {
  const c = web.cpu[k], d = desk && desk[k];
  const what = k === 'rest' ? 'at rest' : 'during a drop';
  row('CPU/frame ' + what + ', all processes', ms(c.allMs) + ratio(c.allMs, d), desk && ms(d) + ' (360×640 window)',
    desk ? '≤ ' + GOALS.cpuRatio + '× desktop 360×640: ' + verdict(c.allMs <= GOALS.cpuRatio * d) : '');
  row('  desktop in its own 480×720 window', '', desk && ms(desk[k + 'Own']), desk ? 'browser ' + ratio(c.allMs, desk[k + 'Own']).trim() : '');
  row('  of it: GPU process (WebGL in SwiftShader)', ms(c.gpuMs), '');
  row('  of it: renderer process (the page)', ms(c.rendererMs), '');
  row('CPU/frame ' + what + ', page main thread', ms(c.mainMs) + ratio(c.mainMs, d), '',
    desk ? '≤ ' + GOALS.mainRatio + '× desktop 360×640: ' + verdict(c.mainMs <= GOALS.mainRatio * d) : '');
  row('frame rate ' + what, c.fps.toFixed(1) + ' /s', desk && '60 /s (paced)');
}
if (opt.cpu)
  row('longest main-thread task after the first frame', ms(web.cpu.longestTaskMs) + ' (' + web.cpu.longTasks +
    ' over 50 ms a run)', '', '≤ ' + GOALS.longTaskMs + ' ms: ' + verdict(web.cpu.longestTaskMs <= GOALS.longTaskMs));

if (opt.lighthouse) {
  web.lighthouse = { score: median(lh.score), tbtMs: median(lh.tbt), scores: lh.score, tbts: lh.tbt, longTasks: lh.tasks };
  row('Lighthouse mobile performance score', web.lighthouse.score.toFixed(0) + ' / 100', '');
  row('Lighthouse total blocking time', ms(web.lighthouse.tbtMs), '');
}

const head = ['median of ' + opt.runs + ' runs', 'browser (360×640 CSS ×3, touch)', 'desktop', 'goal'];
const width = head.map((h, i) => Math.max(h.length, ...rows.map((r) => r[i].length)));
const line = (r) => r.map((c, i) => c.padEnd(width[i])).join('  ').trimEnd();
console.log(line(head));
console.log(width.map((w) => '-'.repeat(w)).join('  '));
for (const r of rows) console.log(line(r));
console.log('');
for (const [what, p] of opt.start ? [['cold', web.start.phases], ['cached', web.start.cachedPhases]] : []) {
  console.log(what + ' start phases (ms from navigation): files downloaded ' + ms(p.downloaded) + ', runtime ready ' +
    ms(p.runtime) + ', save loaded ' + ms(p.storageReady) + ', first frame ' + ms(p.firstFrame));
}
const list = (v) => v.map((x) => x.toFixed(x < 10 ? 1 : 0)).join(' ');
if (opt.start) console.log('runs (ms): cold ' + list(web.start.cold) + '; cached ' + list(web.start.cached) + '; throttled ' +
  THROTTLE + '×: cold ' + list(web.throttled.cold) + ', cached ' + list(web.throttled.cached));
if (opt.cpu) console.log('CPU/frame runs, all processes (ms): rest ' + list(web.cpu.rest.allRuns) + '; drop ' +
  list(web.cpu.drop.allRuns) + (desk ? '; desktop 360×640 rest ' + list(desk.restRuns) + ', drop ' + list(desk.dropRuns) : ''));
if (opt.lighthouse) {
  console.log('Lighthouse runs: score ' + list(lh.score) + '; total blocking time (ms) ' + list(lh.tbt));
  console.log('Lighthouse long tasks (ms, simulated), each run: ' + lh.tasks.map((t) => t.map((x) => x.toFixed(0)).join(' ') || 'none').join('; '));
}
if (desk && opt.start) console.log('desktop runs (ms): fresh data folder ' + desk.cold.map((x) => x.toFixed(0)).join(' ') +
  '; second run ' + desk.cached.map((x) => x.toFixed(0)).join(' '));
if (opt.json) fs.writeFileSync(opt.json, JSON.stringify({ web, desktop: desk }, null, 1) + '\n');
cleanup();
process.exit(0);
