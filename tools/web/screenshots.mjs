// Screenshots of the browser build on the emulated phone (360x640 CSS pixels, pixel ratio 3:
// 1080x1920), taken by the game's own `shot` script step in scripted sessions of the built
// site, so each one shows a known moment of game time: the main menu with the daily reward
// and after it, the claw scene, a caught egg's popup, the reveal panel, the store.
//   node tools/web/screenshots.mjs [--out DIR] [--manifest]     (after ./play --web or tools/web/build.sh)
// --manifest also copies the main menu and the claw scene to web/screenshots/, the web app
// manifest's screenshots (the next site build ships them).
import fs from 'node:fs';
import path from 'node:path';
import { PHONE, launch, open, root, serve, until } from '../../tests/web/harness.mjs';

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

let out = path.join(root, 'build-web/screenshots');
let manifest = false;
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--out' && i + 1 < args.length) out = path.resolve(args[++i]);
  else if (args[i] === '--manifest') manifest = true;
  else {
    console.error('usage: node tools/web/screenshots.mjs [--out DIR] [--manifest]');
    process.exit(2);
  }
}
fs.mkdirSync(out, { recursive: true });

const extra = Object.fromEntries(Object.entries(SESSIONS).map(([name, [, steps]]) => [`shots-${name}.txt`, steps.join('\n') + '\n']));
const server = await serve(extra);
const browser = await launch();
let failed = false;
try {
  for (const [name, [query]] of Object.entries(SESSIONS)) {
    const { context, page, game } = await open(browser, PHONE);
    try {
      await page.goto(`${server.url}?${query}&script=shots-${name}.txt`);
      const ended = await until(page, () => window.clawhatch && clawhatch.ended !== null && { status: clawhatch.ended },
        { timeout: 300000, every: 250, what: `the end of the ${name} session` });
      if (ended.status !== 0 || game.errors.length) throw new Error(`status ${ended.status}; ${game.errors.join(' | ')}`);
      const files = await page.evaluate(() => Object.fromEntries(
        FS.readdir('/site').filter((n) => n.endsWith('.png')).map((n) => [n, Array.from(FS.readFile('/site/' + n))])));
      for (const [file, bytes] of Object.entries(files)) {
        fs.writeFileSync(path.join(out, file), Buffer.from(bytes));
        console.log(path.join(out, file));
      }
    } catch (e) {
      failed = true;
      console.error(`screenshots: ${name}: ${e.message}`);
    } finally {
      await context.close();
    }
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
