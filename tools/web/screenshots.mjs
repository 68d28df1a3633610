// Screenshots of the browser build on the emulated phone (360x640 CSS pixels, pixel ratio 3:
// 1080x1920), taken by the game's own `shot` script step in scripted sessions of the built
// site, so each one shows a known moment of game time: the main menu with the daily reward
// and after it, the claw scene, a caught egg's popup, the reveal panel, the store. With
// --shapes, the same sessions on every screen shape the game is made for (tall phones, a
// notched one, a tablet, desktop windows) into a folder each, and a phone turned sideways.
//   node tools/web/screenshots.mjs [--out DIR] [--shapes] [--manifest]   (after ./play --web or tools/web/build.sh)
// --manifest also copies the main menu and the claw scene to web/screenshots/, the web app
// manifest's screenshots (the next site build ships them).
import fs from 'node:fs';
import path from 'node:path';
import { DESKTOP, PHONE, launch, open, root, serve, setInsets, sleep, until } from '../../tests/web/harness.mjs';

const POPUP = 'Canvas/EggRewardPopUp/EggPanel/';
const SESSIONS = {
  menu: ['seed=7&offline', [
    '4.5 shot menu-daily.png', '6 tap 210 905', '7.2 tap 360 745', '8.5 shot menu.png', '9 quit']],
  claw: ['seed=7&offline&scene=2', [
    '1 shot claw.png', '4.0 click Canvas/DownMovement', '6 shot claw-drop.png', '11.5 shot egg-popup.png',
    `22 click ${POPUP}coinsCollection_btn`, '23.5 shot reveal.png', '24 quit']],
  store: ['seed=7&offline&scene=2', [
    '3.5 click Canvas/MenuButton', '3.7 click Canvas/MenuTable/StoreButton', '4.5 shot store.png',
    '5 key escape', '6 click Canvas/MenuButton', '6.2 click Canvas/MenuTable/ClawButton', '7 shot claw-shop.png',
    '7.5 quit']],
};

// Screen shapes for --shapes: CSS viewport, safe-area insets.
const touchVp = (width, height) => ({ width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
const SHAPES = {
  '412x915': [touchVp(412, 915)],
  '390x844-inset': [touchVp(390, 844), { top: 47, bottom: 34 }],
  '768x1024': [touchVp(768, 1024)],
  '1280x800': [DESKTOP],
  'window-1000x500': [{ ...DESKTOP, width: 1000, height: 500 }],
};

let out = path.join(root, 'build-web/screenshots');
let shapes = false;
let manifest = false;
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--out' && i + 1 < args.length) out = path.resolve(args[++i]);
  else if (args[i] === '--shapes') shapes = true;
  else if (args[i] === '--manifest') manifest = true;
  else {
    console.error('usage: node tools/web/screenshots.mjs [--out DIR] [--shapes] [--manifest]');
    process.exit(2);
  }
}
fs.mkdirSync(out, { recursive: true });

const extra = Object.fromEntries(Object.entries(SESSIONS).map(([name, [, steps]]) => [`shots-${name}.txt`, steps.join('\n') + '\n']));
const server = await serve(extra);
const browser = await launch();
let failed = false;

// The sessions on one screen shape, their pictures written to dir.
async function sessions(dir, viewport, insets) {
  fs.mkdirSync(dir, { recursive: true });
  for (const [name, [query]] of Object.entries(SESSIONS)) {
    const { context, page, game } = await open(browser, viewport);
    try {
      if (insets) await setInsets(page, insets);
      await page.goto(`${server.url}?${query}&script=shots-${name}.txt`);
      const ended = await until(page, () => window.clawhatch && clawhatch.ended !== null && { status: clawhatch.ended },
        { timeout: 300000, every: 250, what: `the end of the ${name} session` });
      if (ended.status !== 0 || game.errors.length) throw new Error(`status ${ended.status}; ${game.errors.join(' | ')}`);
      const files = await page.evaluate(() => Object.fromEntries(
        FS.readdir('/site').filter((n) => n.endsWith('.png')).map((n) => [n, Array.from(FS.readFile('/site/' + n))])));
      for (const [file, bytes] of Object.entries(files)) {
        fs.writeFileSync(path.join(dir, file), Buffer.from(bytes));
        console.log(path.join(dir, file));
      }
    } catch (e) {
      failed = true;
      console.error(`screenshots: ${name}: ${e.message}`);
    } finally {
      await context.close();
    }
  }
}

// A phone turned sideways in the main menu and in the claw scene: the page as it shows.
async function turned(dir) {
  fs.mkdirSync(dir, { recursive: true });
  for (const [name, query, scene] of [['menu', 'seed=7&offline', 'MainMenu'], ['claw', 'seed=7&offline&scene=2', 'ClawMachine']]) {
    const { context, page, game } = await open(browser, PHONE);
    try {
      await page.goto(`${server.url}?${query}`);
      await game.wait('scene loaded: ' + scene);
      await sleep(2000);
      await page.setViewport({ ...PHONE, width: 640, height: 360, isLandscape: true });
      await game.wait('turn screen: Turn your phone upright');
      await sleep(500);
      const file = path.join(dir, `${name}-turned.png`);
      await page.screenshot({ path: file });
      console.log(file);
    } catch (e) {
      failed = true;
      console.error(`screenshots: ${name} turned: ${e.message}`);
    } finally {
      await context.close();
    }
  }
}

try {
  await sessions(out, PHONE);
  if (shapes) {
    for (const [shape, [viewport, insets]] of Object.entries(SHAPES)) await sessions(path.join(out, shape), viewport, insets);
    await turned(path.join(out, 'phone-landscape'));
  }
} finally {
  await browser.close();
  server.stop();
}
if (manifest && !failed) {
  const dir = path.join(root, 'web/screenshots');
  fs.mkdirSync(dir, { recursive: true });
  for (const name of ['menu.png', 'claw.png']) {
    fs.copyFileSync(path.join(out, name), path.join(dir, name));
    console.log(path.join(dir, name));
  }
}
process.exit(failed ? 1 : 0);
