// The browser build in headless Chromium: a phone (360x640, pixel ratio 3, touch) and a
// desktop window, driven by real touches and clicks, read back through the game's log.
//   node --test tests/web/    (after ./play --web or tools/web/build.sh)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  DESKTOP, PHONE, brightness, flatBands, launch, locate, open, rectOf, root, saved, serve, setInsets, sleep,
  storedValues, toCss, touch, until,
} from './harness.mjs';

const SHOTS = process.env.CLAWHATCH_WEB_SHOTS || path.join(root, 'build-web/shots');
fs.mkdirSync(SHOTS, { recursive: true });

// Places on the reference screen (720x1080), read off the scenes at that size.
const AT = {
  claim: [210, 902], // daily reward panel: Claim
  great: [360, 742], // reward panel: Great!
  play: [360, 766], // main menu: Play
  machine1: [190, 460], // selection: Farm Friends
  yes: [230, 655], // main menu's quit dialog: Yes
};
// Points that are light only under a panel's card.
const PANEL_EDGE = [60, 560]; // the daily reward panel's left edge
const QUIT_CARD = [110, 600]; // the quit dialog
const CLAW_PANEL = [130, 600]; // the egg popup and the claw scene's menu
const css = (name, vp = PHONE) => toCss(vp, ...AT[name]);
// Controls pinned to the screen's corners, found where the game draws them.
const PLACED = { handle: 'Controls/Handle', drop: 'Canvas/DownMovement' };
const where = (page, name, vp = PHONE) => (PLACED[name] ? locate(page, PLACED[name]) : css(name, vp));

async function tapAt(page, name, vp = PHONE) {
  const [x, y] = await where(page, name, vp);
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
async function waitLight(page, [x, y], light, { vp = PHONE, insets = {}, timeout = 30000 } = {}) {
  const [cx, cy] = toCss(vp, x, y, { insets });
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
  const [x, y] = await where(page, 'handle');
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
  server = await serve({
    'session.txt': fs.readFileSync(path.join(root, 'tests/web/session.txt'), 'utf8'),
    'before.html': '<!doctype html><title>Before</title><p>a page before the game</p>',
  });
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
      // A tap starts again over the save.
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

  test('back on the thanks screen leaves the site for the page before the game', async () => {
    const { context, page, game } = await open(browser, PHONE);
    try {
      await page.goto(server.url + 'before.html');
      await page.goto(server.url + '?seed=2&offline');
      const menu = await game.wait('scene loaded: MainMenu');
      await claimReward(page, game, menu);
      await back(page, game);
      await waitLight(page, QUIT_CARD, true);
      const m = game.mark();
      await tapAt(page, 'yes');
      await game.wait('the game ended: tap to play again', { from: m });
      await page.waitForFunction(() => clawhatch.ui && clawhatch.ui.ended);
      // The gesture pops the game's own entry, and the page goes one more step back.
      await page.goBack();
      const t0 = Date.now();
      while (page.url() !== server.url + 'before.html' && Date.now() - t0 < 20000) await sleep(100);
      assert.equal(page.url(), server.url + 'before.html', 'back left the game');
    } finally {
      await context.close();
    }
  });

  // The claw's x after a lean of one finger, with or without a second finger on the glass
  // part of the way (the game's scene dump read back from the page).
  async function leanClawX(withSecond) {
    const { context, page, game } = await open(browser, PHONE);
    try {
      await page.goto(server.url + '?seed=1&offline&scene=2');
      await game.wait('scene loaded: ClawMachine');
      await page.waitForFunction(() => clawhatch.ui && clawhatch.ui.controls.some((c) => c[0] === 'Drop the claw'));
      const clawX = () => page.evaluate(() => {
        Module.ccall('clawhatch_dump', 'number', ['string'], ['/tmp/d.json']);
        const find = (o) => o.name === 'ClawMachine' ? o : (o.children || []).map(find).find(Boolean);
        const d = JSON.parse(FS.readFile('/tmp/d.json', { encoding: 'utf8' }));
        for (const sc of d.scenes) for (const o of sc.objects) { const c = find(o); if (c) return c.position[0]; }
        return null;
      });
      const x0 = await clawX();
      const [hx, hy] = await locate(page, 'Controls/Handle');
      const [gx, gy] = await locate(page, 'Machine/ClawMachine'); // on the glass, by the claw
      await touch(page, 'touchStart', [[hx, hy, 1]]);
      await touch(page, 'touchMove', [[hx - 10, hy, 1]]);
      await sleep(300);
      if (withSecond) await touch(page, 'touchStart', [[hx - 10, hy, 1], [gx, gy, 2]]);
      await sleep(300);
      if (withSecond) await touch(page, 'touchEnd', [[hx - 10, hy, 1]]);
      await sleep(300);
      const x1 = await clawX();
      await touch(page, 'touchEnd', []);
      return x1 - x0;
    } finally {
      await context.close();
    }
  }

  test('a second finger during a lean leaves the claw moving as without it', async () => {
    const alone = await leanClawX(false);
    const both = await leanClawX(true);
    assert.ok(alone < -0.8, `one finger moved the claw left (${alone})`);
    assert.ok(Math.abs(both - alone) < 0.5, `with a second finger ${both}, alone ${alone}`);
  });

  test('a press slid off the slot-3 lock does not fire; a tap on it opens the store', async () => {
    const { context, page, game } = await open(browser, PHONE);
    try {
      await page.goto(server.url + '?seed=1&offline&scene=2');
      await game.wait('scene loaded: ClawMachine');
      await page.waitForFunction(() => clawhatch.ui && clawhatch.ui.scene === 'ClawMachine');
      const [lx, ly] = await locate(page, 'Slots/Slot3/Slot3Locker');
      await touch(page, 'touchStart', [[lx, ly, 1]]);
      for (let i = 1; i <= 5; i++) await touch(page, 'touchMove', [[lx, ly - 120 * (i / 5), 1]]); // well off the lock
      await touch(page, 'touchEnd', []);
      await sleep(1000);
      assert.notEqual(await page.evaluate(() => clawhatch.ui.title), 'Store', 'the slide opened nothing');
      await page.touchscreen.tap(lx, ly);
      await page.waitForFunction(() => clawhatch.ui.title === 'Store');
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

  // The pictures a visit rasterised go to their store (one file a task) and come back on the
  // next start (what the last start read before main(), the rest after the first frame); a
  // file the game's cache removed leaves the store.
  test('the raster cache: kept across a reload, a removed file leaves the store', async () => {
    const { context, page, game } = await open(browser, PHONE);
    // name -> size, of the folder and of the store
    const folder = () => page.evaluate(() => Object.fromEntries(Module.FS.readdir('/rasters')
      .filter((n) => n.endsWith('.raster')).map((n) => [n, Module.FS.stat('/rasters/' + n).size])));
    const store = () => page.evaluate(() => new Promise((ok, no) => {
      const r = indexedDB.open('/rasters');
      r.onerror = () => no(r.error);
      r.onsuccess = () => {
        const t = r.result.transaction(['FILE_DATA']);
        const keys = t.objectStore('FILE_DATA').getAllKeys();
        const values = t.objectStore('FILE_DATA').getAll();
        t.oncomplete = () => {
          r.result.close();
          ok(Object.fromEntries(keys.result.map((k, i) => [k.split('/').pop(), values.result[i].contents.length])));
        };
      };
    }));
    const settled = () => until(page, () => clawhatch.rasters.pending === 0 &&
      clawhatch.rasters.stored === Module.FS.readdir('/rasters').filter((n) => n.endsWith('.raster')).length,
    { what: 'every raster file stored', timeout: 30000, every: 500 });
    try {
      await page.goto(server.url + '?seed=1&offline');
      await game.wait('scene loaded: MainMenu');
      await sleep(2000);
      await settled();
      const kept = await folder();
      assert.ok(Object.keys(kept).length > 3, 'pictures were rasterised: ' + JSON.stringify(kept));
      assert.deepEqual(await store(), kept);

      const gone = Object.keys(kept)[0];
      await page.evaluate((n) => {
        Module.FS.unlink('/rasters/' + n);
        Module.clawhatchRasters();
      }, gone);
      await settled();
      const stored = await store();
      assert.ok(!(gone in stored), gone + ' left the store');

      // The next start reads the files the last one read before main(), the others after its
      // first frame.
      // (The game may make a file again meanwhile: what is stored at the reload counts.)
      const list = await page.evaluate(() => JSON.parse(localStorage.getItem('clawhatch-start-rasters')));
      const now = await store();
      const first = list.map((p) => p.split('/').pop()).filter((n) => n in now);
      assert.ok(first.length > 0 && first.length < Object.keys(now).length, 'the start reads a part: ' + first.length);
      await page.reload();
      await page.waitForFunction(() => clawhatch.timings.firstFrame !== undefined);
      const loaded = await page.evaluate(() => clawhatch.rasters.beforeMain);
      assert.ok(loaded >= first.length && loaded <= list.length, 'read before main(): ' + loaded + ' of ' + first.length);
      await until(page, () => clawhatch.rasters.rest === 0, { what: 'the rest read' });
      const back = await folder();
      for (const [n, size] of Object.entries(stored)) assert.equal(back[n], size, n + ' read back');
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

  // Portrait to landscape and back on the phone: sideways the game holds behind the turn
  // screen (a tap there does nothing), and upright it plays on where it was.
  test('rotation: a phone turned sideways shows the upright screen, play resumes when turned back', async () => {
    const LANDSCAPE = { ...PHONE, width: 640, height: 360, isLandscape: true };
    const { context, page, game } = await open(browser, PHONE);
    try {
      await page.goto(server.url + '?seed=1&offline');
      const menu = await game.wait('scene loaded: MainMenu');
      await waitLight(page, PANEL_EDGE, true);
      await page.setViewport(LANDSCAPE);
      const turned = await game.wait('turn screen: Turn your phone upright', { from: menu });
      await sleep(300);
      await shot(page, 'landscape');
      assert.ok((await brightness(page, 320, 58)) > 180, 'the phone drawn in the middle');
      // A swipe, a double tap and a long press neither scroll, zoom nor select.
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
      // Where Claim would be: the game holds and takes no press.
      await page.touchscreen.tap(...toCss(LANDSCAPE, ...AT.claim));
      await sleep(600);
      assert.ok(!game.has('Claimed!', turned), 'no claim while the phone is sideways');
      await page.setViewport(PHONE);
      await game.wait('turn screen: gone', { from: turned });
      await waitLight(page, PANEL_EDGE, true);
      await tapAt(page, 'claim');
      await game.wait('Reward [50 Coins] Claimed!', { from: turned });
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

// The claw scene and the main menu on phones, a tablet and a desktop window: the picture
// fills the screen (no flat band over 3 % of the rows or columns of a page screenshot) and
// the corner controls sit in the corners of the safe area.
const SHAPES = [
  { name: '412x915', vp: { width: 412, height: 915, deviceScaleFactor: 1, isMobile: true, hasTouch: true } },
  { name: '390x844, 47-px top inset', vp: { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
    insets: { top: 47, bottom: 34 } },
  { name: '360x640', vp: { ...PHONE, deviceScaleFactor: 1 } },
  { name: '768x1024', vp: { width: 768, height: 1024, deviceScaleFactor: 1, isMobile: true, hasTouch: true } },
  { name: '1280x800', vp: DESKTOP },
];
const CORNERS = {
  ClawMachine: { top: ['Canvas/CoinBar', 'Canvas/MenuButton', 'Canvas/CollectionButton'],
    bottom: ['Canvas/DownMovement', 'Controls/Handle', 'Slots/Slot1'], left: 'Canvas/CoinBar', right: 'Canvas/MenuButton' },
  MainMenu: { top: ['Canvas/CoinBar', 'Canvas/CalendarButton'], bottom: [], left: 'Canvas/CoinBar', right: 'Canvas/CalendarButton' },
};

describe('screen shapes', () => {
  for (const { name, vp, insets = {} } of SHAPES) {
    test(`${name}: the claw scene and the main menu fill the screen, corner controls in the safe area's corners`, async () => {
      const { context, page, game } = await open(browser, vp);
      try {
        if (Object.keys(insets).length) await setInsets(page, insets);
        for (const [scene, index] of [['ClawMachine', 2], ['MainMenu', 5]]) {
          const m = game.mark();
          await page.goto(server.url + `?seed=1&offline&scene=${index}`);
          await game.wait('scene loaded: ' + scene, { from: m });
          await until(page, () => window.clawhatch && clawhatch.screen, { what: 'the screen sent to the game' });
          if (scene === 'MainMenu') {
            // The menu itself: the day's reward claimed and its panel closed.
            const at = (p) => toCss(vp, ...p, { insets });
            await waitLight(page, PANEL_EDGE, true, { vp, insets });
            await page.mouse.click(...at(AT.claim));
            await game.wait('Claimed!', { from: m });
            for (let i = 0; ; i++) {
              await page.mouse.click(...at(AT.great));
              try {
                await waitLight(page, PANEL_EDGE, false, { vp, insets, timeout: 2500 });
                break;
              } catch (e) {
                if (i >= 9) throw e;
              }
            }
          }
          await sleep(1500);
          const tag = name.replace(/[^0-9a-z]+/gi, '_');
          await shot(page, `${scene}_${tag}`);
          const bands = await flatBands(page);
          assert.ok(bands.rows <= 0.03, `${scene}: a flat band over ${(bands.rows * 100).toFixed(1)} % of the rows`);
          assert.ok(bands.cols <= 0.03, `${scene}: a flat band over ${(bands.cols * 100).toFixed(1)} % of the columns`);
          const { top = 0, bottom = 0, left = 0, right = 0 } = insets;
          const safe = { x0: left, y0: top, x1: vp.width - right, y1: vp.height - bottom };
          const c = CORNERS[scene];
          for (const path of [...c.top, ...c.bottom]) {
            const r = await rectOf(page, path);
            assert.ok(r, `${scene}: ${path} is on screen`);
            const where = `${scene}: ${path} at ${r.x.toFixed(0)},${r.y.toFixed(0)} ${r.w.toFixed(0)}x${r.h.toFixed(0)}`;
            assert.ok(r.x >= safe.x0 - 0.5 && r.y >= safe.y0 - 0.5 && r.x + r.w <= safe.x1 + 0.5 && r.y + r.h <= safe.y1 + 0.5,
              `${where}: inside the safe area`);
            if (c.top.includes(path)) assert.ok(r.y - safe.y0 < 0.2 * (safe.y1 - safe.y0), `${where}: at the top`);
            else assert.ok(safe.y1 - (r.y + r.h) < 0.12 * (safe.y1 - safe.y0), `${where}: at the bottom`);
          }
          const l = await rectOf(page, c.left), rr = await rectOf(page, c.right);
          assert.ok(l.x - safe.x0 < 0.06 * (safe.x1 - safe.x0), `${scene}: ${c.left} in the left corner (${l.x})`);
          assert.ok(safe.x1 - (rr.x + rr.w) < 0.06 * (safe.x1 - safe.x0), `${scene}: ${c.right} in the right corner`);
        }
      } finally {
        await context.close();
      }
    });
  }
});

// What assistive technology gets: the layer over the canvas mirrors the game's controls by
// name (read through the browser's accessibility tree), activating one presses it, and
// axe-core finds nothing serious on the loading page, the main menu or the claw scene.
const AXE = fs.readFileSync(path.join(root, 'tests/web/node_modules/axe-core/axe.min.js'), 'utf8');

async function axeProblems(page) {
  await page.evaluate(AXE);
  const found = await page.evaluate(async () => (await axe.run(document)).violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', ')));
  return found;
}

// The named nodes of the page's accessibility tree (CDP), by role and name.
async function axNodes(page) {
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  return nodes.filter((n) => !n.ignored && n.name && n.name.value)
    .map((n) => ({ role: n.role && n.role.value, name: n.name.value, node: n.backendDOMNodeId }));
}

describe('accessibility', () => {
  test('the layer names the controls, Claim through it claims, and axe finds nothing serious', async () => {
    const { context, page, game } = await open(browser, PHONE);
    try {
      // The loading page, held at its progress bar.
      await page.setRequestInterception(true);
      let hold = true;
      page.on('request', (r) => (hold && r.url().endsWith('clawhatch.data') ? setTimeout(() => r.continue(), 1500) : r.continue()));
      await page.goto(server.url + '?seed=4&offline');
      const bar = await page.evaluate(() => {
        const b = document.querySelector('[role=progressbar]');
        return b && [b.getAttribute('aria-label'), b.getAttribute('aria-valuenow')];
      });
      assert.ok(bar && bar[0] && bar[1] !== null, 'the progress bar has a name and a value');
      assert.deepEqual(await axeProblems(page), [], 'loading page');
      hold = false;
      const menu = await game.wait('scene loaded: MainMenu');
      await page.waitForFunction(() => clawhatch.ui && clawhatch.ui.title === 'Daily Rewards');
      const canvas = (await axNodes(page)).find((n) => n.name === 'Clawhatch' && n.role === 'application');
      assert.ok(canvas, 'the canvas has a role and the game\'s name');
      const named = (await axNodes(page)).filter((n) => n.role === 'button').map((n) => n.name);
      assert.ok(named.includes('Claim'), 'the daily panel\'s Claim: ' + named.join(', '));
      assert.ok(!named.includes('Play'), 'not the menu under the panel');
      assert.ok(await page.evaluate(() => document.getElementById('say').textContent.includes('Daily Rewards')), 'the panel was announced');
      assert.deepEqual(await axeProblems(page), [], 'main menu');
      // Claim, pressed through the accessibility tree's node.
      const claim = (await axNodes(page)).find((n) => n.role === 'button' && n.name === 'Claim');
      const cdp = await page.createCDPSession();
      const { object } = await cdp.send('DOM.resolveNode', { backendNodeId: claim.node });
      await cdp.send('Runtime.callFunctionOn', { objectId: object.objectId, functionDeclaration: 'function () { this.click(); }' });
      await cdp.detach();
      await game.wait('Reward [50 Coins] Claimed!', { from: menu });
      await page.waitForFunction(() => document.getElementById('say').textContent.includes('50 coins'));
      // Closed through the layer too, then the menu's controls are the layer's.
      for (let i = 0; i < 10 && !(await page.evaluate(() => clawhatch.ui.controls.some((c) => c[0] === 'Play'))); i++) {
        await page.evaluate(() => {
          const b = document.querySelector('#access button');
          if (b && clawhatch.ui.title) b.click();
        });
        await sleep(500);
      }
      const menuNames = (await axNodes(page)).filter((n) => n.role === 'button').map((n) => n.name);
      assert.ok(menuNames.includes('Play') && menuNames.includes('Daily rewards'), menuNames.join(', '));
      await playMachine1(page, game);
      await page.waitForFunction(() => clawhatch.ui.scene === 'ClawMachine');
      assert.deepEqual(await axeProblems(page), [], 'claw scene');
      // The settings through the layer: its volumes are sliders a screen reader can set.
      const activate = (name) => page.evaluate((n) => document.querySelector(`#access [aria-label="${n}"]`).click(), name);
      await page.waitForFunction(() => clawhatch.ui.controls.some((c) => c[0] === 'Menu'));
      await activate('Menu');
      await page.waitForFunction(() => clawhatch.ui.title === 'Menu');
      await activate('Settings');
      await page.waitForFunction(() => clawhatch.ui.title === 'Settings');
      const sliders = (await axNodes(page)).filter((n) => n.role === 'slider').map((n) => n.name);
      assert.deepEqual(sliders.sort(), ['Music volume', 'Sound volume']);
      await page.evaluate(() => {
        const s = document.querySelector('#access [aria-label="Music volume"]');
        s.value = '30';
        s.dispatchEvent(new Event('input'));
      });
      await page.waitForFunction(() => Math.abs(clawhatch.ui.controls.find((c) => c[0] === 'Music volume')[5] - 0.3) < 0.01);
      assert.deepEqual(await axeProblems(page), [], 'settings');
    } finally {
      await context.close();
    }
  });

  test('a returning visitor after a rebuild is told, and one tap brings the new build', async () => {
    const site = await serve();
    const { context, page, game } = await open(browser, PHONE);
    try {
      await page.goto(site.url + '?seed=5&offline');
      await game.wait('scene loaded: StartUp');
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
      // A new build: another page, and the worker that lists it.
      const index = path.join(site.dir, 'index.html');
      fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('</body>', '<!-- build 2 --></body>'));
      for (const ext of ['.gz', '.br']) fs.rmSync(index + ext, { force: true });
      const sum = crypto.createHash('sha256').update(fs.readFileSync(index)).digest('hex');
      const swPath = path.join(site.dir, 'sw.js');
      const sw = fs.readFileSync(swPath, 'utf8')
        .replace(/"(\.\/|index\.html)": "[0-9a-f]+"/g, (m, k) => `"${k}": "${sum}"`)
        .replace(/const CACHE = 'clawhatch-[^']*'/, "const CACHE = 'clawhatch-build2'");
      fs.writeFileSync(swPath, sw);
      for (const ext of ['.gz', '.br']) fs.rmSync(swPath + ext, { force: true });
      // The next visit is the old build, served by the worker, until the player taps.
      const m = game.mark();
      await page.reload();
      await game.wait('scene loaded: StartUp', { from: m });
      assert.ok(!(await page.content()).includes('build 2'), 'the stored build starts');
      await game.wait('[page] update offered', { from: m, timeout: 60000 });
      const notice = await page.$('#update');
      assert.equal(await notice.evaluate((b) => b.textContent), 'A new version is ready — tap to update');
      await shot(page, 'update_notice');
      const box = await notice.boundingBox();
      const tapped = game.mark();
      await Promise.all([page.waitForNavigation(), page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2)]);
      await game.wait('scene loaded: StartUp', { from: tapped });
      assert.ok((await page.content()).includes('build 2'), 'the new build after one tap');
    } finally {
      await context.close();
      site.stop();
    }
  });
});

describe('manifest', () => {
  test('the app has an id and phone-portrait screenshots of the game', async () => {
    const { context, page } = await open(browser, PHONE);
    try {
      await page.goto(server.url + '?seed=1&offline');
      const m = await page.evaluate(async () => {
        const man = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
        const shots = [];
        for (const s of man.screenshots) {
          const img = new Image();
          img.src = new URL(s.src, location.href).href;
          await img.decode();
          shots.push([s.sizes, s.form_factor, img.naturalWidth + 'x' + img.naturalHeight]);
        }
        return { id: man.id, shots };
      });
      assert.ok(m.id, 'an id');
      assert.ok(m.shots.length >= 2, 'screenshots');
      for (const [sizes, form, actual] of m.shots) {
        assert.equal(form, 'narrow');
        assert.equal(actual, sizes, 'each is the size it says');
        const [w, h] = sizes.split('x').map(Number);
        assert.ok(h > w, 'portrait');
      }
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
  // A desktop window of any shape fills (a landscape one too: no turn screen without a
  // finger), and the mouse works after a resize.
  test('1280x800 resized to 1000x500: filled, the mouse works', async () => {
    const WIDE = { ...DESKTOP, width: 1000, height: 500 };
    const { context, page, game } = await open(browser, DESKTOP);
    try {
      await page.goto(server.url + '?seed=1&offline');
      await game.wait('scene loaded: MainMenu');
      await waitLight(page, PANEL_EDGE, true, { vp: DESKTOP });
      await page.setViewport(WIDE);
      await waitLight(page, PANEL_EDGE, true, { vp: WIDE });
      await sleep(500);
      await shot(page, 'desktop_1000x500');
      const bands = await flatBands(page);
      assert.ok(bands.rows <= 0.03 && bands.cols <= 0.03, `flat bands: ${JSON.stringify(bands)}`);
      assert.ok(!game.has('turn screen'), 'no turn screen on a desktop');
      await page.mouse.click(...toCss(WIDE, ...AT.claim));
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
