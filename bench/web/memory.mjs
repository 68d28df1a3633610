// The browser build's memory over a long session of play: the game plays itself (a seeded
// autoplay) on the emulated phone in headless Chromium, and every --every seconds the bench
// reads the WebAssembly memory (Module.HEAP8's buffer), the JS heap (CDP Runtime.getHeapUsage)
// and the resident size of the page's renderer and GPU processes (/proc). Several sites
// (--site, repeated: a build before and after a change) play side by side, each in a browser
// of its own, sampled at the same moments, so the machine's load falls on all of them.
//
// usage: node memory.mjs [--minutes 30] [--every 60] [--site DIR]... [--seed 1] [--json FILE]
// (a site is a built build-web/site folder; by default this tree's)
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const { chromiumArgs, PHONE, serve } = await import(pathToFileURL(path.join(root, 'tests/web/harness.mjs')).href);
const requireDriver = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = (await import(pathToFileURL(requireDriver.resolve('puppeteer-core')).href)).default;
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const MARKS = [1, 10, 30, 60]; // minutes reported in the summary

function usage(msg) {
  if (msg) console.error('memory: ' + msg);
  console.error('usage: memory.mjs [--minutes 30] [--every 60] [--site DIR]... [--seed 1] [--json FILE]');
  process.exit(2);
}

const opt = { minutes: 30, every: 60, sites: [], seed: 1, json: null };
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  const value = () => (i + 1 < process.argv.length ? process.argv[++i] : usage(a + ' needs a value'));
  if (a === '--minutes') opt.minutes = Number(value());
  else if (a === '--every') opt.every = Number(value());
  else if (a === '--site') opt.sites.push(path.resolve(value()));
  else if (a === '--seed') opt.seed = parseInt(value(), 10);
  else if (a === '--json') opt.json = path.resolve(value());
  else usage('unknown argument ' + a);
}
if (!(opt.minutes > 0) || !(opt.every > 0)) usage('--minutes and --every take positive numbers');
if (!opt.sites.length) opt.sites.push(path.join(root, 'build-web/site'));
for (const s of opt.sites) if (!fs.existsSync(path.join(s, 'index.html'))) usage(s + ' has no index.html');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'clawhatch-memory-'));
const cleanups = [() => fs.rmSync(tmp, { recursive: true, force: true })];
process.on('exit', () => {
  while (cleanups.length) {
    try {
      cleanups.pop()();
    } catch (e) {
      // best effort
    }
  }
});
process.on('SIGINT', () => process.exit(130));

// Resident kB of the processes under pid, by Chromium process type.
function treeRss(pid) {
  const parent = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync('/proc/' + d + '/stat', 'utf8');
      parent.set(+d, +stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    } catch (e) {
      // ended meanwhile
    }
  }
  const out = { all: 0 };
  for (const [p] of parent) {
    let q = p;
    while (q > 1 && q !== pid && parent.has(q)) q = parent.get(q);
    if (q !== pid) continue;
    try {
      const rss = +fs.readFileSync('/proc/' + p + '/status', 'utf8').match(/^VmRSS:\s+(\d+)/m)[1];
      const m = fs.readFileSync('/proc/' + p + '/cmdline', 'utf8').match(/--type=([a-z-]+)/);
      const type = m ? m[1] : 'browser';
      out.all += rss;
      out[type] = (out[type] || 0) + rss;
    } catch (e) {
      // ended meanwhile
    }
  }
  return out;
}

async function start(site) {
  const server = await serve({}, site);
  cleanups.push(() => server.stop());
  const url = server.url + '?autoplay&seed=' + opt.seed;
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: fs.mkdtempSync(path.join(tmp, 'profile-')),
    args: chromiumArgs(),
    protocolTimeout: 300000,
  });
  cleanups.push(() => browser.process() && browser.process().kill('SIGKILL'));
  const page = await browser.newPage();
  await page.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
  const errors = [];
  let decisions = 0, status = '';
  page.on('console', (m) => {
    const t = m.text();
    if (t.startsWith('[info] autoplay: at ')) decisions++;
    if (t.startsWith('[info] autoplay: status at ')) status = t.slice(7);
    if (m.type() === 'error' && !t.startsWith('[error]')) errors.push(t);
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  const cdp = await page.createCDPSession();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.clawhatch && window.clawhatch.timings.firstFrame !== undefined,
    { timeout: 120000, polling: 50 });
  return {
    site, browser, page, cdp, errors, samples: [],
    get decisions() { return decisions; },
    get status() { return status; },
  };
}

async function sample(run, t) {
  const p = await run.page.evaluate(() => {
    // Bytes of the files under a folder of the game's file system (held in the page's memory).
    const filesUnder = (dir) => {
      let n = 0;
      try {
        for (const f of FS.readdir(dir)) {
          if (f === '.' || f === '..') continue;
          const st = FS.stat(dir + '/' + f);
          n += FS.isDir(st.mode) ? filesUnder(dir + '/' + f) : st.size;
        }
      } catch (e) {
        // no such folder
      }
      return n;
    };
    return {
      wasm: window.Module && Module.HEAP8 ? Module.HEAP8.buffer.byteLength : NaN,
      files: typeof FS === 'object' ? filesUnder('/rasters') + filesUnder('/save') : NaN,
      ended: window.clawhatch.ended,
    };
  });
  const heap = await run.cdp.send('Runtime.getHeapUsage');
  const rss = treeRss(run.browser.process().pid);
  const s = { t, wasmBytes: p.wasm, jsUsed: heap.usedSize, jsTotal: heap.totalSize,
    backingBytes: heap.backingStorageSize ?? NaN, fileBytes: p.files, rssKb: rss.all,
    rendererKb: rss.renderer || 0, gpuKb: rss['gpu-process'] || 0, decisions: run.decisions, ended: p.ended };
  run.samples.push(s);
  return s;
}

const MB = (b) => (b / 1048576).toFixed(1);
const runs = [];
for (const site of opt.sites) runs.push(await start(site));
const t0 = Date.now();
console.log('# minute  site  wasm MB  js used/total MB  array buffers MB  files MB  renderer/gpu/all RSS MB  decisions');
for (let k = 0; ; k++) {
  const due = t0 + k * opt.every * 1000;
  if (due > t0 + opt.minutes * 60000 + 1) break;
  await sleep(Math.max(0, due - Date.now()));
  const t = (Date.now() - t0) / 1000;
  for (const [n, r] of runs.entries()) {
    const s = await sample(r, t);
    console.log(`${(t / 60).toFixed(1).padStart(7)}  ${n}  ${MB(s.wasmBytes).padStart(7)}  ` +
      `${MB(s.jsUsed).padStart(6)}/${MB(s.jsTotal).padEnd(6)}  ${MB(s.backingBytes).padStart(6)}  ` +
      `${MB(s.fileBytes).padStart(6)}  ${(s.rendererKb / 1024).toFixed(1)}/` +
      `${(s.gpuKb / 1024).toFixed(1)}/${(s.rssKb / 1024).toFixed(1)}  ${s.decisions}`);
    if (s.ended !== null) throw new Error(`site ${n}: the game ended (status ${s.ended})`);
    if (r.errors.length) throw new Error(`site ${n}: the page reported errors: ` + r.errors.join(' | '));
  }
}

const report = [];
for (const [n, r] of runs.entries()) {
  const at = (m) => r.samples.filter((s) => s.t <= m * 60 + 1).pop();
  const first = at(1) || r.samples[0], last = r.samples[r.samples.length - 1];
  const after = r.samples.filter((s) => s.t >= first.t);
  const max = (k) => Math.max(...after.map((s) => s[k]));
  console.log(`site ${n}: ${r.site}`);
  for (const m of MARKS.filter((m) => m * 60 <= last.t + 1)) {
    const s = at(m);
    console.log(`  ${String(m).padStart(2)} min  wasm ${MB(s.wasmBytes)} MB, JS heap ${MB(s.jsUsed)} MB used ` +
      `(${MB(s.jsTotal)} MB), array buffers ${MB(s.backingBytes)} MB, files ${MB(s.fileBytes)} MB, ` +
      `renderer ${(s.rendererKb / 1024).toFixed(1)} MB, GPU process ${(s.gpuKb / 1024).toFixed(1)} MB`);
  }
  console.log(`  after the first minute: wasm +${MB(max('wasmBytes') - first.wasmBytes)} MB, ` +
    `JS heap used at most +${MB(max('jsUsed') - first.jsUsed)} MB, array buffers at most ` +
    `+${MB(max('backingBytes') - first.backingBytes)} MB, files +${MB(last.fileBytes - first.fileBytes)} MB, renderer at most ` +
    `+${((max('rendererKb') - first.rendererKb) / 1024).toFixed(1)} MB; ${last.decisions} autoplay decisions; ${r.status}`);
  report.push({ site: r.site, samples: r.samples, status: r.status });
}
if (opt.json) fs.writeFileSync(opt.json, JSON.stringify({ minutes: opt.minutes, seed: opt.seed, runs: report }, null, 1));
for (const r of runs) await r.browser.close();
process.exit(0);
