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
  DESKTOP, PHONE, brightness, launch, open, root, saved, serve, sleep, storedValues, toCss, touch, until,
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
  yes: [230, 655], // main menu's quit dialog: Yes
};
// Points that are light only under a panel's card.
const PANEL_EDGE = [60, 560]; // the daily reward panel's left edge
const QUIT_CARD = [110, 600]; // the quit dialog
const CLAW_PANEL = [130, 600]; // the egg popup and the claw scene's menu
const css = (name, vp = PHONE) => toCss(vp, ...AT[name]);

async function tapAt(page, name, vp = PHONE) {
  const [x, y] = css(name, vp);
  await page.touchscreen.tap(x, y);
}

// Taps until the game logs text (a button that is not armed yet ignores a tap).
async function tapUntil(page, game, name, text, { from = game.mark(), every = 2500, tries = 10 } = {}) {
  for (let i = 0; ; i++) {
    await tapAt(page, name);
    try {
      return await game.wait(text, { from, timeout: every });
    } catch (e) {
      if (i + 1 >= tries) throw e;
    }
  }
}

// Waits until a point of the reference screen is light (a panel's card over it) or dark.
async function waitLight(page, [x, y], light, { vp = PHONE, timeout = 30000 } = {}) {
  const [cx, cy] = toCss(vp, x, y);
  const t0 = Date.now();
  let b;
  for (;;) {
    b = await brightness(page, cx, cy);
    if (light ? b > 180 : b < 120) return b;
    if (Date.now() - t0 > timeout) throw new Error(`(${x}, ${y}) not ${light ? 'light' : 'dark'} within ${timeout} ms (${b})`);
    await sleep(100);
  }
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

// The browser's back gesture, seen by the page.
async function back(page, game) {
  const m = game.mark();
  await page.goBack();
  await game.wait('[page] back', { from: m });
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(SHOTS, name + '.png') });
}

// The day's reward on the main menu: the panel's card once it is up, Claim, then Great!
// until the panel is gone.
async function claimReward(page, game, from) {
  await waitLight(page, PANEL_EDGE, true);
  await tapAt(page, 'claim');
  await game.wait('Reward [50 Coins] Claimed!', { from });
  for (let i = 0; ; i++) {
    await tapAt(page, 'great');
    try {
      return await waitLight(page, PANEL_EDGE, false, { timeout: 2500 });
    } catch (e) {
      if (i >= 9) throw e;
    }
  }
}

// From the main menu to the claw scene of machine 1.
async function playMachine1(page, game) {
  const m = game.mark();
  await tapUntil(page, game, 'play', 'loadscene', { from: m });
  const sel = await game.wait('scene loaded: MachineSelection', { from: m });
  return tapUntil(page, game, 'machine1', 'scene loaded: ClawMachine', { from: sel, every: 8000, tries: 5 });
}

// From the first page load to the claw scene, claiming the day's reward on the way.
async function toClawScene(page, game, url) {
  await page.goto(url + '?seed=1&offline');
  await game.wait('scene loaded: StartUp');
  const menu = await game.wait('scene loaded: MainMenu');
  const audioBefore = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  await claimReward(page, game, menu);
  const audioAfter = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  await shot(page, 'main_menu');
  await playMachine1(page, game);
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
      const audio = await toClawScene(page, game, server.url);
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
      await tapUntil(page, game, 'drop', 'movementDownWards', { from: m });
      await game.wait('eggs has detected', { from: m, timeout: 30000 });
      await game.wait('firstSLotcheking', { from: m, timeout: 30000 });
      await waitLight(page, CLAW_PANEL, true); // the egg popup
      await shot(page, 'egg_popup');

      // The back gesture closes the top panel (the egg popup); with none open it opens the
      // claw scene's menu, and the next one closes that.
      const url = page.url();
      await back(page, game);
      await waitLight(page, CLAW_PANEL, false);
      await back(page, game);
      await waitLight(page, CLAW_PANEL, true);
      await back(page, game);
      await waitLight(page, CLAW_PANEL, false);
      assert.equal(page.url(), url, 'still on the game');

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

  test('back on the main menu: the quit dialog, Yes leaves the end screen, a tap plays again', async () => {
    const { context, page, game } = await open(browser, PHONE);
    try {
      await page.goto(server.url + '?seed=2&offline');
      const menu = await game.wait('scene loaded: MainMenu');
      await claimReward(page, game, menu);
      const dark = await brightness(page, ...toCss(PHONE, ...QUIT_CARD));
      assert.ok(dark < 120, `no dialog yet (${dark})`);
      await back(page, game);
      await waitLight(page, QUIT_CARD, true);
      const m = game.mark();
      await tapAt(page, 'yes');
      await game.wait('[info] yes', { from: m });
      await game.wait('the game ended: tap to play again', { from: m });
      assert.equal(await page.evaluate(() => clawhatch.ended), null, 'the page keeps running');
      await shot(page, 'end_screen');
      // The back gesture on the end screen does nothing; a tap starts again over the save.
      await back(page, game);
      const again = game.mark();
      await page.touchscreen.tap(180, 320);
      await game.wait('playing again', { from: again });
      await game.wait('scene loaded: StartUp', { from: again });
      await game.wait('scene loaded: MainMenu', { from: again });
      await game.wait('Last claim was 0 hours ago.', { from: again });
      assert.equal(page.url(), server.url + '?seed=2&offline', 'still on the game');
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
      await claimReward(page, game, 0);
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

describe('page', () => {
  // What the page says where the game cannot run: a message, never a blank page.
  const cases = [
    ['no WebAssembly', () => Object.defineProperty(window, 'WebAssembly', { value: undefined }), 'needs WebAssembly'],
    ['no WebGL', () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
      };
    }, 'needs WebGL'],
  ];
  for (const [name, takeAway, text] of cases) {
    test(`${name}: the page says what is missing`, async () => {
      const { context, page, game } = await open(browser, PHONE);
      try {
        await page.evaluateOnNewDocument(takeAway);
        await page.goto(server.url + '?seed=1&offline');
        const shown = await until(page, () => !document.getElementById('fail').hidden && document.getElementById('fail').innerText, { what: 'the message' });
        assert.ok(shown.includes(text), shown);
        await sleep(500);
        assert.ok(!game.has('scene loaded'), 'no scene');
      } finally {
        await context.close();
      }
    });
  }

  // Portrait to landscape and back on the phone: letterboxed sideways with the touches still
  // landing on the game's buttons, then the whole screen again.
  test('rotation: landscape letterboxes, a tap lands, portrait fills the screen again', async () => {
    const LANDSCAPE = { ...PHONE, width: 640, height: 360, isLandscape: true };
    const { context, page, game } = await open(browser, PHONE);
    try {
      await page.goto(server.url + '?seed=1&offline');
      const menu = await game.wait('scene loaded: MainMenu');
      await waitLight(page, PANEL_EDGE, true);
      await page.setViewport(LANDSCAPE);
      await waitLight(page, PANEL_EDGE, true, { vp: LANDSCAPE });
      assert.ok((await brightness(page, 20, 180)) < 40, 'a dark bar beside the game');
      await shot(page, 'landscape');
      // A swipe, a double tap and a long press on the bar neither scroll, zoom nor select.
      await touch(page, 'touchStart', [[20, 300, 1]]);
      for (let i = 1; i <= 5; i++) await touch(page, 'touchMove', [[20 + 40 * i, 300 - 50 * i, 1]]);
      await touch(page, 'touchEnd', []);
      await page.touchscreen.tap(30, 100);
      await page.touchscreen.tap(30, 100);
      await touch(page, 'touchStart', [[30, 200, 1]]);
      await sleep(900);
      await touch(page, 'touchEnd', []);
      const still = await page.evaluate(() => [scrollX, scrollY, visualViewport.scale, String(getSelection())]);
      assert.deepEqual(still, [0, 0, 1, ''], 'no scroll, zoom or selection');
      const [x, y] = toCss(LANDSCAPE, ...AT.claim);
      await page.touchscreen.tap(x, y);
      await game.wait('Reward [50 Coins] Claimed!', { from: menu });
      await page.setViewport(PHONE);
      // The reward panel's Great! at its portrait place closes the panel.
      for (let i = 0; ; i++) {
        await tapAt(page, 'great');
        try {
          await waitLight(page, PANEL_EDGE, false, { timeout: 2500 });
          break;
        } catch (e) {
          if (i >= 9) throw e;
        }
      }
      const size = await page.evaluate(() => {
        const c = document.querySelector('canvas');
        return [c.width, c.height, c.getBoundingClientRect().width, c.getBoundingClientRect().height];
      });
      assert.deepEqual(size, [1080, 1920, 360, 640], 'the canvas fills the portrait screen at pixel ratio 3');
    } finally {
      await context.close();
    }
  });
});

describe('address', () => {
  // The query goes through the game's own checks; a refusal is a message on the page.
  const cases = [
    ['seed=x', '--seed takes a non-negative integer'],
    ['sped=2', 'unknown option sped'],
    ['offline=1', '--offline takes no value'],
    ['script=../session.txt', 'script names a file of this site by a relative path'],
    ['script=%2F%2Fexample.com%2Fa.txt', 'script names a file of this site by a relative path'],
    ['script=missing.txt', 'missing.txt'],
  ];
  test('a refused option is said on the page, and the game does not start', async () => {
    const { context, page, game } = await open(browser, PHONE);
    try {
      for (const [query, text] of cases) {
        const m = game.mark();
        await page.goto(server.url + '?' + query);
        await game.wait('[page] game ended with status 2', { from: m });
        const shown = await until(page, () => !document.getElementById('fail').hidden && document.getElementById('fail').innerText, { what: 'the message' });
        assert.ok(shown.includes(text), `${query}: ${shown}`);
        assert.ok(!game.has('scene loaded', m), `${query}: no scene`);
      }
    } finally {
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
      await waitLight(page, PANEL_EDGE, true, { vp: DESKTOP });
      const [lx, ly] = [60, 400]; // left of the game area
      assert.ok((await brightness(page, lx, ly)) < 40, 'a dark bar beside the game');
      await page.mouse.click(...toCss(DESKTOP, ...AT.claim));
      await game.wait('Reward [50 Coins] Claimed!');
    } finally {
      await context.close();
    }
  });
});

// The scripted session (tests/web/session.txt, 80 game seconds: the reward, machine 1, a caught
// egg hatched and collected, a second drop) twice in the browser and once on the desktop
// headless: the same log in the browser each time, and the same scenes, claw events and save
// as the desktop. The browser runs are at pixel ratio 1, so the page keeps its 60 frames a
// second (a scripted run steps a fixed 1/60 s a frame).
const EVENTS = /^\[info\] (scene loaded: .*|movementDownWards|eggs has detected|table has detected|firstSLotcheking|slot\d|close-bar has filled|close-bar\d|closing mechanism| Reward \[.*\] Claimed!|CollectionAfterPopUpApears .*)$/;
const CLOCK = '2026-12-22T08:30:00+00:00';
const REPLAY = { ...PHONE, deviceScaleFactor: 1 };

async function browserSession() {
  const { context, page, game } = await open(browser, REPLAY);
  try {
    await page.goto(server.url + `?seed=7&offline&clock=${encodeURIComponent(CLOCK)}&script=session.txt`);
    const ended = await until(page, () => window.clawhatch && clawhatch.ended !== null && { status: clawhatch.ended }, { timeout: 400000, every: 250, what: 'end of the session' })
      .catch(async (e) => { throw new Error(e.message + '; last lines:\n' + game.lines.slice(-10).join('\n')); });
    assert.equal(ended.status, 0);
    await saved(page);
    return {
      log: game.game().filter((l) => !l.startsWith('[info] window renderer') && !l.startsWith('[info] audio:')),
      save: await storedValues(page),
    };
  } finally {
    await context.close();
  }
}

function desktopSession() {
  const binary = process.env.CLAWHATCH_BINARY || path.join(root, 'build/clawhatch');
  if (!fs.existsSync(binary)) throw new Error(binary + ' is missing: build the desktop game first');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'clawhatch-desk-'));
  try {
    const run = spawnSync(binary, ['--headless', '--data-dir', dir, '--seed', '7', '--offline', '--clock', CLOCK,
      '--script', path.join(root, 'tests/web/session.txt')], { encoding: 'utf8', timeout: 240000, env: { ...process.env, TZ: 'UTC' } });
    assert.equal(run.status, 0, run.stderr);
    const list = spawnSync(binary, ['prefs', '--data-dir', dir, 'list'], { encoding: 'utf8', timeout: 60000 });
    assert.equal(list.status, 0, list.stderr);
    const save = {};
    for (const line of list.stdout.split('\n').filter(Boolean)) {
      const eq = line.indexOf('=');
      save[line.slice(0, eq)] = line.slice(eq + 1);
    }
    return { log: run.stderr.split('\n').filter(Boolean), save };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

describe('replay', () => {
  test('the same seed and script give the same log, and the desktop session agrees', { timeout: 900000 }, async (t) => {
    const [a, b] = [await browserSession(), await browserSession()];
    assert.deepEqual(b.log, a.log, 'two browser runs, one log');
    assert.deepEqual(b.save, a.save, 'two browser runs, one save');
    const desk = desktopSession();
    const web = a.log.filter((l) => EVENTS.test(l));
    assert.deepEqual(web, desk.log.filter((l) => EVENTS.test(l)), 'the scenes and claw events of the desktop');
    for (const e of ['scene loaded: ClawMachine', 'eggs has detected', 'firstSLotcheking', 'CollectionAfterPopUpApears', 'closing mechanism'])
      assert.ok(web.some((l) => l.includes(e)), `the session shows ${e}:\n` + web.join('\n'));
    assert.equal(web.filter((l) => l.includes('movementDownWards')).length, 2, 'two drops');
    const webSave = Object.fromEntries(Object.entries(a.save).map(([k, v]) => [k, String(v)]));
    assert.deepEqual(webSave, desk.save, 'the save of the desktop (coins, the claimed day and its time, slots)');
    assert.equal(Number(webSave.CoinsTotalAmount), 100, 'the reward and the collected egg');
    // Every other line agrees too while the two builds' maths give the same physics.
    if (JSON.stringify(a.log) !== JSON.stringify(desk.log)) t.diagnostic('the full logs differ beyond the events compared');
  });
});

// Progress the player owns: a backup moves between the desktop and the page both ways, a save
// the browser cleared is told once with an offer to restore, and the page asks the browser to
// keep its storage after the first claim.
describe('progress', () => {
  const binary = process.env.CLAWHATCH_BINARY || path.join(root, 'build/clawhatch');
  const prefs = (dir, ...words) => {
    const r = spawnSync(binary, ['prefs', '--data-dir', dir, ...words], { encoding: 'utf8', timeout: 60000 });
    assert.equal(r.status, 0, r.stdout + r.stderr);
    return r.stdout;
  };
  // The claw scene's settings, "Back up & restore" open (steps of the game's own script).
  const OPEN_PROGRESS = '1 click Canvas/MenuButton\n1.5 click Canvas/MenuTable/SettingButton\n' +
    '2 click Canvas/SettingPopUp/BackupButton\n';
  const RESTORE = [360, 720]; // "Restore from a backup"
  const REPLACE = [360, 845]; // the restore panel's "Replace my progress"
  const CLEARED_RESTORE = [224, 700]; // the main menu's "Restore" under "Progress lost"
  let files;
  let progressServer;
  before(async () => {
    files = fs.mkdtempSync(path.join(os.tmpdir(), 'clawhatch-progress-'));
    progressServer = await serve({
      'open-progress.txt': OPEN_PROGRESS,
      'back-up.txt': OPEN_PROGRESS + '2.5 click Canvas/SettingPopUp/ProgressPopUp/ProgressPanel/BackUpButton\n',
      'blank.html': '<!doctype html><title>blank</title>',
    });
  });
  after(() => {
    if (progressServer) progressServer.stop();
    if (files) fs.rmSync(files, { recursive: true, force: true });
  });
  const tapRef = (page, [x, y]) => page.touchscreen.tap(...toCss(PHONE, x, y));

  test('desktop -> browser -> desktop: a backup restores in the page and its own backup restores on the desktop', async () => {
    const desk = path.join(files, 'desk');
    for (const w of [['set', 'CoinsTotalAmount', '1480'], ['set', 'Hat2', '1'], ['set', 'button2', '1'],
      ['set', 'Slot11', '1'], ['set', 'LastReward', '3'], ['set-string', 'LastRewardTime', '2027-01-02T08:00:00.0000000+00:00']])
      prefs(desk, ...w);
    const made = path.join(files, 'clawhatch-progress-2027-01-05.json');
    prefs(desk, 'export', made);
    const deskList = prefs(desk, 'list');

    const { context, page, game } = await open(browser, PHONE);
    try {
      const cdp = await page.createCDPSession();
      const downloads = path.join(files, 'downloads');
      await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
      await page.goto(progressServer.url + '?seed=1&offline&scene=ClawMachine&script=open-progress.txt');
      await game.wait('scene loaded: ClawMachine');
      await game.wait('progress: The browser may clear progress on this device when it runs short of space.');
      await sleep(300);
      await shot(page, 'progress_panel');
      const chooser = page.waitForFileChooser();
      await tapRef(page, RESTORE);
      await (await chooser).accept([made]);
      const picked = await game.wait('[page] picked clawhatch-progress-2027-01-05.json');
      await sleep(300);
      await shot(page, 'progress_restore_confirm');
      await tapRef(page, REPLACE);
      await game.wait('progress: restored 6 key(s) from clawhatch-progress-2027-01-05.json; starting again', { from: picked });
      await game.wait('scene loaded: StartUp', { from: picked });
      await saved(page);
      const stored = await storedValues(page);
      const want = Object.fromEntries(deskList.trim().split('\n').map((l) => l.split(/=(.*)/s).slice(0, 2)));
      assert.deepEqual(Object.fromEntries(Object.entries(stored).map(([k, v]) => [k, String(v)])), want);

      // Backed up again in the page: a download of the same keys and values.
      const m = game.mark();
      await page.goto(progressServer.url + '?seed=1&offline&scene=ClawMachine&script=back-up.txt');
      // Leaving the page may cut short the sound's start the last tap asked for.
      game.errors = game.errors.filter((e) => !/AudioContext closed before a pending resume/.test(e));
      const line = await game.wait('[page] download clawhatch-progress-', { from: m });
      const name = game.lines[line - 1].replace('[page] download ', '');
      assert.match(name, /^clawhatch-progress-\d{4}-\d\d-\d\d\.json$/);
      const text = await page.evaluate(() => clawhatch.downloads[clawhatch.downloads.length - 1].text);
      assert.deepEqual(JSON.parse(text).entries, JSON.parse(fs.readFileSync(made, 'utf8')).entries);
      const file = path.join(downloads, name);
      for (let i = 0; i < 100 && !fs.existsSync(file); i++) await sleep(100);
      assert.equal(fs.readFileSync(file, 'utf8'), text, 'the browser saved the download');
      await sleep(500);
      await shot(page, 'progress_backed_up');

      const back = path.join(files, 'back');
      prefs(back, 'import', file);
      assert.equal(prefs(back, 'list'), deskList);
    } finally {
      await context.close();
    }
  });

  test('a save cleared under the kept mark is told once, with an offer to restore', async () => {
    const { context, page, game } = await open(browser, PHONE);
    try {
      await context.overridePermissions(progressServer.url, ['persistent-storage']);
      await page.goto(progressServer.url + '?seed=1&offline');
      const menu = await game.wait('scene loaded: MainMenu');
      await claimReward(page, game, menu);
      // The first claim: the mark, and persistent storage asked for and granted.
      await game.wait('[page] persistent storage granted (progress)', { from: menu });
      assert.equal(await page.evaluate(() => navigator.storage.persisted()), true);
      assert.equal(await page.evaluate(() => localStorage.getItem('clawhatch-had-progress')), '1');
      // Installed as an app: asked again.
      const installed = game.mark();
      await page.evaluate(() => window.dispatchEvent(new Event('appinstalled')));
      await game.wait('[page] persistent storage granted (installed)', { from: installed });
      await saved(page);
      await page.goto(progressServer.url + '?seed=1&offline&scene=ClawMachine&script=open-progress.txt');
      await game.wait('progress: Progress on this device is protected: the browser keeps it.');
      await sleep(300);
      await shot(page, 'progress_protected');

      // The browser clears the site's save (its IndexedDB store), the mark stays.
      await page.goto(progressServer.url + 'blank.html');
      await page.evaluate(() => new Promise((ok, no) => {
        const r = indexedDB.deleteDatabase('/save');
        r.onsuccess = ok;
        r.onerror = () => no(r.error);
      }));
      const m = game.mark();
      await page.goto(progressServer.url + '?seed=1&offline');
      await game.wait('[page] the save was cleared by the browser', { from: m });
      await game.wait("progress: the browser cleared this device's save", { from: m });
      await sleep(1000);
      await shot(page, 'progress_cleared');
      const chooser = page.waitForFileChooser();
      await tapRef(page, CLEARED_RESTORE);
      (await chooser).cancel();

      const again = game.mark();
      await page.reload();
      await game.wait('scene loaded: MainMenu', { from: again });
      await sleep(1500);
      assert.ok(!game.has('cleared by the browser', again), 'told once');
    } finally {
      await context.close();
    }
  });
});
