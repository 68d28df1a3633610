// The browser build's figures in headless Chromium, medians of several runs:
//   node bench/web/bench.mjs [--runs N]      (after ./play --web; run from the tree's root)
// navigation to the first presented frame (cold: a fresh profile; cached: the service
// worker's copy), download size raw and compressed, and main-thread CPU per frame at rest
// (main menu) and during a drop; then the desktop build's frame figures from claw_bench.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { PHONE, launch, open, serve, sleep, toCss, root, site } from '../../tests/web/harness.mjs';

const runs = Number(process.argv[process.argv.indexOf('--runs') + 1]) || 5;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => x.toFixed(0).padStart(6) + ' ms';

function sizes() {
  let raw = 0, gz = 0, br = 0;
  for (const f of fs.readdirSync(site, { recursive: true })) {
    const p = path.join(site, f);
    if (!fs.statSync(p).isFile() || /\.(gz|br)$/.test(f)) continue;
    const n = fs.statSync(p).size;
    raw += n;
    gz += fs.existsSync(p + '.gz') ? fs.statSync(p + '.gz').size : n;
    br += fs.existsSync(p + '.br') ? fs.statSync(p + '.br').size : n;
  }
  return { raw, gz, br };
}

async function firstFrame(page) {
  await page.waitForFunction(() => window.clawhatch && clawhatch.timings.firstFrame, { timeout: 60000, polling: 20 });
  return page.evaluate(() => clawhatch.timings.firstFrame);
}

// Main-thread busy time per animation frame over a span.
async function cpuPerFrame(page, seconds) {
  await page.evaluate(() => { window.__frames = 0; const f = () => { window.__frames++; requestAnimationFrame(f); }; requestAnimationFrame(f); });
  const m0 = await page.metrics();
  const f0 = await page.evaluate(() => window.__frames);
  await sleep(seconds * 1000);
  const m1 = await page.metrics();
  const f1 = await page.evaluate(() => window.__frames);
  return ((m1.TaskDuration - m0.TaskDuration) * 1000) / Math.max(1, f1 - f0);
}

const server = await serve();
const browser = await launch();
const cold = [], cached = [], rest = [], drop = [];
try {
  for (let i = 0; i < runs; i++) {
    const { context, page, game } = await open(browser, PHONE);
    await page.goto(server.url + '?seed=1&offline');
    cold.push(await firstFrame(page));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await sleep(500);
    await page.reload();
    cached.push(await firstFrame(page));
    await game.wait('scene loaded: MainMenu');
    await sleep(2500);
    rest.push(await cpuPerFrame(page, 3));
    // Into the claw scene and one drop.
    await page.touchscreen.tap(...toCss(PHONE, 210, 902));
    await sleep(1200);
    await page.touchscreen.tap(...toCss(PHONE, 360, 742));
    await sleep(1000);
    await page.touchscreen.tap(...toCss(PHONE, 360, 766));
    await game.wait('scene loaded: MachineSelection');
    await sleep(800);
    await page.touchscreen.tap(...toCss(PHONE, 190, 460));
    await game.wait('scene loaded: ClawMachine');
    await sleep(2500);
    await page.touchscreen.tap(...toCss(PHONE, 630, 986));
    await game.wait('movementDownWards');
    drop.push(await cpuPerFrame(page, 3));
    await context.close();
  }
} finally {
  await browser.close();
  server.stop();
}
const s = sizes();
const mb = (n) => (n / 1048576).toFixed(2) + ' MB';
console.log(`browser (headless Chromium, 360x640 at pixel ratio 3), median of ${runs}:`);
console.log(`  navigation to first frame, cold   ${ms(median(cold))}   (goal <= 1500 ms)`);
console.log(`  navigation to first frame, cached ${ms(median(cached))}   (goal <= 600 ms)`);
console.log(`  download raw ${mb(s.raw)}, gzip ${mb(s.gz)}, brotli ${mb(s.br)}   (goal <= 6 MB compressed)`);
console.log(`  main-thread CPU per frame at rest   ${median(rest).toFixed(2)} ms`);
console.log(`  main-thread CPU per frame in a drop ${median(drop).toFixed(2)} ms`);
const bench = path.join(root, 'build/claw_bench');
if (fs.existsSync(bench)) {
  console.log('desktop (build/claw_bench frame):');
  const r = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24', bench, 'frame'], { encoding: 'utf8', timeout: 600000 });
  process.stdout.write((r.stdout || '') + (r.status ? r.stderr : ''));
}
