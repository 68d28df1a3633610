// The browser build in headless Chromium: a phone (360x640, pixel ratio 3, touch) and a
// desktop window, driven by real touches and clicks, read back through the game's log.
//   node --test tests/web/    (after ./play --web or tools/web/build.sh)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  DESKTOP, PHONE, brightness, launch, open, root, saved, serve, sleep, storedValues, toCss, touch,
} from './harness.mjs';

const SHOTS = process.env.CLAWHATCH_WEB_SHOTS || path.join(root, 'build-web/shots');
fs.mkdirSync(SHOTS, { recursive: true });

// Places on the reference screen (720x1080), read off the scenes at that size.
const AT = {
  claim: [210, 902], // daily reward panel: Claim
  great: [360, 742], // reward panel: Great!
  play: [360, 766], // main menu: Play
  machine1: [190, 460], // selection: Farm Friends
  handle: [90, 938], // claw scene: the handle's knob
  drop: [630, 986], // claw scene: the drop button
};
const css = (name, vp = PHONE) => toCss(vp, ...AT[name]);

async function tapAt(page, name) {
  const [x, y] = css(name);
  await page.touchscreen.tap(x, y);
}

// Leans the handle with one finger: press, a few moves, release.
async function leanHandle(page, dx, ms) {
  const [x, y] = css('handle');
  await touch(page, 'touchStart', [[x, y, 1]]);
  for (let i = 1; i <= 6; i++) {
    await touch(page, 'touchMove', [[x + (dx * i) / 6, y, 1]]);
    await sleep(ms / 6);
  }
  await touch(page, 'touchEnd', []);
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(SHOTS, name + '.png') });
}

// From the first page load to the claw scene, claiming the day's reward on the way.
async function toClawScene(page, game, url) {
  await page.goto(url + '?seed=1&offline');
  await game.wait('scene loaded: StartUp');
  const menu = await game.wait('scene loaded: MainMenu');
  await sleep(2000); // the daily reward panel opens over the menu
  const audioBefore = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  await tapAt(page, 'claim');
  await game.wait('Reward [50 Coins] Claimed!', { from: menu });
  const audioAfter = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  await sleep(1000);
  await tapAt(page, 'great');
  await sleep(1000);
  await shot(page, 'main_menu');
  const m = game.mark();
  await tapAt(page, 'play');
  await game.wait('scene loaded: Loading', { from: m });
  await game.wait('scene loaded: MachineSelection', { from: m });
  await sleep(800);
  await tapAt(page, 'machine1');
  await game.wait('scene loaded: ClawMachine', { from: m });
  await sleep(2500); // the claw's entry
  return { audioBefore, audioAfter };
}

let browser;
let server;
before(async () => {
  server = await serve({ 'session.txt': fs.readFileSync(path.join(root, 'tests/web/session.txt'), 'utf8') });
  browser = await launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

describe('phone', () => {
  test('start-up, daily reward, a caught egg, and the save across a reload', async () => {
    const { context, page, game } = await open(browser, PHONE);
    try {
      const t0 = Date.now();
      const audio = await toClawScene(page, game, server.url);
      assert.ok(Date.now() - t0 < 90000);
      assert.equal(audio.audioBefore, 'suspended', 'sound waits for the first tap');
      assert.equal(audio.audioAfter, 'running', 'the first tap starts the sound');
      // The page fills the phone at its pixel ratio.
      const canvas = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        return { w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight, scroll: document.scrollingElement.scrollHeight };
      });
      assert.deepEqual(canvas, { w: 1080, h: 1920, cw: 360, ch: 640, scroll: 640 });
      await shot(page, 'claw_scene');

      const m = game.mark();
      await leanHandle(page, 14, 300);
      await sleep(200);
      await tapAt(page, 'drop');
      await game.wait('movementDownWards', { from: m });
      await game.wait('eggs has detected', { from: m, timeout: 30000 });
      await game.wait('firstSLotcheking', { from: m, timeout: 30000 });
      await sleep(3000);
      await shot(page, 'egg_popup');

      await saved(page);
      const before = await storedValues(page);
      assert.equal(Number(before.CoinsTotalAmount), 50);
      await page.reload();
      const r = game.mark();
      await game.wait('scene loaded: MainMenu', { from: r });
      await game.wait('Last claim was 0 hours ago.', { from: r });
      const afterReload = await storedValues(page);
      assert.equal(Number(afterReload.CoinsTotalAmount), 50, 'coins kept');
      assert.equal(afterReload.LastReward, before.LastReward, 'claimed day kept');
      assert.ok(afterReload.LastRewardTime, 'claim time kept');
    } finally {
      await context.close();
    }
  });

  test('the back gesture closes the top panel', async () => {
    const { context, page, game } = await open(browser, PHONE);
    try {
      await page.goto(server.url + '?seed=2&offline');
      await game.wait('scene loaded: MainMenu');
      await sleep(2000);
      // The daily reward panel covers the left of the menu with its light card.
      const [px, py] = toCss(PHONE, 60, 560);
      const open_ = await brightness(page, px, py);
      await page.touchscreen.tap(...toCss(PHONE, 360, 200)); // a touch on the panel's title: nothing
      await sleep(300);
      await page.goBack();
      await sleep(1500);
      const closed = await brightness(page, px, py);
      assert.ok(open_ > 180, `panel light (${open_})`);
      assert.ok(closed < 120, `menu dark once closed (${closed})`);
      assert.equal(await page.evaluate(() => location.href), server.url + '?seed=2&offline', 'still on the game');
    } finally {
      await context.close();
    }
  });

  test('a second finger during a drag changes nothing', async () => {
    const { context, page, game } = await open(browser, PHONE);
    try {
      await toClawScene(page, game, server.url);
      const [hx, hy] = css('handle');
      const [dx, dy] = css('drop');
      const m = game.mark();
      await touch(page, 'touchStart', [[hx, hy, 1]]);
      await touch(page, 'touchMove', [[hx + 6, hy, 1]]);
      await touch(page, 'touchStart', [[hx + 6, hy, 1], [dx, dy, 2]]);
      await sleep(100);
      await touch(page, 'touchEnd', [[hx + 6, hy, 1]]);
      await touch(page, 'touchMove', [[hx + 10, hy, 1]]);
      await sleep(1500);
      assert.ok(!game.has('movementDownWards', m), 'the second finger pressed nothing');
      await touch(page, 'touchEnd', []);
      await sleep(300);
      await tapAt(page, 'drop');
      await game.wait('movementDownWards', { from: m, timeout: 10000 });
    } finally {
      await context.close();
    }
  });

  test('refused storage: the notice, and the game plays on', async () => {
    const { context, page, game } = await open(browser, PHONE);
    try {
      await page.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
      await page.goto(server.url + '?seed=3&offline');
      await game.wait('scene loaded: MainMenu');
      await game.wait("browser storage: this browser offers no storage for the page");
      assert.equal(await page.evaluate(() => clawhatch.storage), 'refused');
      await sleep(1500);
      await tapAt(page, 'claim');
      await game.wait('Reward [50 Coins] Claimed!');
    } finally {
      await context.close();
    }
  });

  test('a second visit starts with no network', async () => {
    const { context, page, game } = await open(browser, PHONE);
    try {
      await page.goto(server.url);
      await game.wait('scene loaded: StartUp');
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null || true);
      await page.setOfflineMode(true);
      const m = game.mark();
      await page.reload();
      await game.wait('scene loaded: StartUp', { from: m });
      await game.wait('scene loaded: MainMenu', { from: m });
    } finally {
      await page.setOfflineMode(false).catch(() => {});
      await context.close();
    }
  });
});

describe('desktop', () => {
  test('1280x800: letterboxed, the mouse works', async () => {
    const { context, page, game } = await open(browser, DESKTOP);
    try {
      await page.goto(server.url + '?seed=1&offline');
      await game.wait('scene loaded: MainMenu');
      await sleep(2000);
      const [lx, ly] = [60, 400]; // left of the game area
      const [gx, gy] = toCss(DESKTOP, 60, 560); // inside it, on the panel
      assert.ok((await brightness(page, lx, ly)) < 40, 'a dark bar beside the game');
      assert.ok((await brightness(page, gx, gy)) > 180, 'the panel inside the game area');
      await page.mouse.click(...toCss(DESKTOP, ...AT.claim));
      await game.wait('Reward [50 Coins] Claimed!');
    } finally {
      await context.close();
    }
  });
});

// The scripted session (tests/web/session.txt) twice in the browser and once on the desktop
// headless: the same log in the browser each time, and the same scenes and claw events as
// the desktop.
const EVENTS = /^\[info\] (scene loaded: .*|movementDownWards|eggs has detected|table has detected|firstSLotcheking|slot1|close-bar has filled|closing mechanism| Reward \[.*\] Claimed!|CollectionAfterPopUpApears .*)$/;
const CLOCK = '2026-12-22T08:30:00+00:00';

async function browserSession() {
  const { context, page, game } = await open(browser, PHONE);
  try {
    await page.goto(server.url + `?seed=7&offline&clock=${encodeURIComponent(CLOCK)}&script=session.txt`);
    await page.waitForFunction(() => window.clawhatch && clawhatch.ended !== null, { timeout: 240000, polling: 200 });
    assert.equal(await page.evaluate(() => clawhatch.ended), 0);
    return game.game().filter((l) => !l.startsWith('[info] window renderer') && !l.startsWith('[info] audio:'));
  } finally {
    await context.close();
  }
}

describe('replay', () => {
  test('the same seed and script give the same log, and the desktop session agrees', { timeout: 600000 }, async () => {
    const a = await browserSession();
    const b = await browserSession();
    assert.deepEqual(b, a, 'two browser runs, one log');
    const binary = process.env.CLAWHATCH_BINARY || path.join(root, 'build/clawhatch');
    if (!fs.existsSync(binary)) throw new Error(binary + ' is missing: build the desktop game first');
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'clawhatch-desk-'));
    try {
      const run = spawnSync(binary, ['--headless', '--data-dir', dir, '--seed', '7', '--offline', '--clock', CLOCK,
        '--script', path.join(root, 'tests/web/session.txt')], { encoding: 'utf8', timeout: 240000 });
      assert.equal(run.status, 0, run.stderr);
      const desk = run.stderr.split('\n').filter((l) => EVENTS.test(l));
      const web = a.filter((l) => EVENTS.test(l));
      assert.ok(web.filter((l) => l.includes('scene loaded')).length >= 5, web.join('\n'));
      assert.ok(web.includes('[info] eggs has detected'), web.join('\n'));
      assert.deepEqual(web, desk);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});
