// Starts the game in the page: checks what the browser can do, downloads the game's files
// with a progress bar, mounts the save in IndexedDB, wires the back gesture, and keeps the
// save written back (after each commit, and when the page is hidden or closed).
'use strict';
(function () {
  // Raw sizes of the downloads, stamped in by the site build.
  const SIZES = /*@SIZES@*/null;
  const SAVE_DIR = '/save';
  // The raster cache (pictures the game drew, kept for the next start) has a store of its
  // own: the save's write-backs never walk it, and a store that fails costs only the cache.
  const RASTER_DIR = '/rasters';
  const FONT_PATH = '/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf';

  const $ = (id) => document.getElementById(id);
  const page = (window.clawhatch = {
    ui: null, // the accessible layer's last description from the game
    timings: { start: performance.now() },
    storage: 'pending', // then 'ok' or 'refused'
    saves: 0, // write-backs that finished
    saveErrors: 0,
    ended: null, // the exit status once the game has ended
  });

  function mark(name) {
    page.timings[name] = performance.now();
  }

  function fail(title, text) {
    $('loading').hidden = true;
    $('fail-title').textContent = title;
    $('fail-text').textContent = text;
    $('fail').hidden = false;
    console.error('[page] ' + title + ': ' + text);
  }

  // ------------------------------------------------------------ what the browser can do

  function hasWebAssembly() {
    try {
      if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') return false;
      const empty = new WebAssembly.Module(Uint8Array.of(0, 0x61, 0x73, 0x6d, 1, 0, 0, 0));
      // The game's exceptions are WebAssembly's own: a function holding a try block.
      const tryBlock = Uint8Array.of(0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 4, 1, 0x60, 0, 0, 3, 2, 1, 0,
        0x0a, 7, 1, 5, 0, 6, 0x40, 0x0b, 0x0b);
      return empty instanceof WebAssembly.Module && WebAssembly.validate(tryBlock);
    } catch (e) {
      return false;
    }
  }

  // The kind of context the game draws with (WebGL 1), let go of at once.
  function hasWebGL() {
    try {
      const gl = document.createElement('canvas').getContext('webgl');
      if (!gl) return false;
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return true;
    } catch (e) {
      return false;
    }
  }

  if (!hasWebAssembly()) {
    fail('This browser cannot run Clawhatch',
      'The game needs WebAssembly, which this browser does not offer or has turned off. ' +
      'Try a current Chrome, Firefox, Safari or Edge, or turn WebAssembly back on.');
    return;
  }
  function noWebGL() {
    fail('This browser cannot draw Clawhatch',
      'The game needs WebGL, which this browser does not offer or has turned off ' +
      '(sometimes after a graphics driver problem). Turn on hardware acceleration, or try ' +
      'another browser.');
  }

  // ------------------------------------------------------------------- the page's options

  // The address's query goes to the game as it stands (?seed=1&clock=2026-12-22T08:30:00&offline):
  // the game reads it with its command line's checks and error texts. The page only fetches
  // the script a script= names, a file of this site by a relative path (the game refuses any
  // other), and writes it at that path under the folder the game starts in.
  const SITE_DIR = '/site';
  const query = new URLSearchParams(location.search);

  function sitePath(value) {
    if (!value || value.startsWith('/') || value.endsWith('/') || /[\\:?#\x00-\x1f\x7f]/.test(value)) return false;
    return value.split('/').every((step) => step !== '' && step !== '.' && step !== '..');
  }

  let scriptPath = null;
  if (query.has('script') && sitePath(query.get('script'))) {
    const url = new URL(query.get('script'), location.href);
    if (url.origin === location.origin) scriptPath = query.get('script');
  }
  // A script that cannot be fetched is left out: the game then says it cannot read it.
  function fetchScript() {
    if (!scriptPath) return Promise.resolve(null);
    return fetch(new URL(scriptPath, location.href).href)
      .then((r) => (r.ok ? r.text() : null))
      .catch(() => null);
  }

  // ---------------------------------------------------------------------------- progress

  const total = Object.values(SIZES || {}).reduce((a, b) => a + b, 0) || 1;
  const received = {};
  let shown = -1;

  function progress(name, bytes) {
    received[name] = bytes;
    const sum = Object.values(received).reduce((a, b) => a + b, 0);
    const pct = Math.min(100, Math.floor((100 * sum) / total));
    if (pct === shown) return;
    shown = pct;
    $('fill').style.width = pct + '%';
    $('bar').setAttribute('aria-valuenow', String(pct));
    $('bar').setAttribute('aria-valuetext', pct < 100 ? pct + '%' : 'Starting');
    $('status').textContent = pct < 100 ? 'Loading… ' + pct + '%' : 'Starting…';
  }

  async function fetchOk(name) {
    const res = await fetch(name);
    if (!res.ok) throw new Error(name + ': HTTP ' + res.status);
    return res;
  }

  // The body of res, counted into the progress bar as it arrives.
  function counted(res, name) {
    if (!res.body || !res.body.getReader) return res;
    const reader = res.body.getReader();
    let bytes = 0;
    const stream = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) {
          progress(name, SIZES && SIZES[name] ? SIZES[name] : bytes);
          controller.close();
          return;
        }
        bytes += value.byteLength;
        progress(name, bytes);
        controller.enqueue(value);
      },
      cancel(reason) {
        return reader.cancel(reason);
      },
    });
    return new Response(stream, { headers: { 'Content-Type': res.headers.get('Content-Type') || '' } });
  }

  // A first visit keeps what it downloaded for the service worker, which checks each copy
  // against its build's file list and fetches only what is missing or different. A page the
  // worker already serves has nothing to keep.
  const STAGED = 'clawhatch-fetched';
  const keeping = !navigator.serviceWorker || navigator.serviceWorker.controller || typeof caches === 'undefined'
    ? null : caches.open(STAGED).catch(() => null);
  const kept = [];

  function keep(name, bytes, type) {
    if (!keeping) return;
    kept.push(keeping.then((cache) => cache &&
      cache.put(name, new Response(bytes, { headers: { 'Content-Type': type || 'application/octet-stream' } }))
        .catch(() => {})));
  }

  async function download(name) {
    const res = await fetchOk(name);
    const bytes = new Uint8Array(await counted(res, name).arrayBuffer());
    keep(name, bytes, res.headers.get('Content-Type'));
    return bytes;
  }

  // Compiled while it downloads where the browser can.
  async function compileGame() {
    // The response itself goes to the compiler: with its address the browser can keep the
    // compiled code for the next visit. A copy counts the progress.
    const name = 'clawhatch.wasm';
    const res = await fetchOk(name);
    const streaming = WebAssembly.compileStreaming ? res.clone() : null;
    const compiled = streaming ? WebAssembly.compileStreaming(streaming).catch(() => null) : null;
    const bytes = await counted(res, name).arrayBuffer();
    keep(name, bytes, 'application/wasm');
    // null: a host that sends the wrong type; compile from the bytes instead.
    return (compiled && (await compiled)) || WebAssembly.compile(bytes);
  }

  // The runtime's script, run once the other files are in: on a first visit from the bytes
  // downloaded beside them; from the service worker's copy by its address, where the browser
  // keeps its compiled code, when the worker serves the page.
  function runScript(name, bytes) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      const url = bytes ? URL.createObjectURL(new Blob([bytes], { type: 'text/javascript' })) : name;
      s.src = url;
      s.onload = () => {
        if (bytes) URL.revokeObjectURL(url);
        resolve();
      };
      s.onerror = () => reject(new Error(name + ' could not be run'));
      document.body.appendChild(s);
    });
  }

  // ------------------------------------------------------------------------------ saves

  let mounted = false;
  let saveMount = null;
  let syncing = false;
  let again = false;
  let flushTimer = 0;

  function storageRefused(reason) {
    if (page.storage === 'refused') return;
    page.storage = 'refused';
    page.storageReason = reason;
    console.error('[page] storage refused: ' + reason);
    if (page.running) tellGameStorageRefused();
  }

  function tellGameStorageRefused() {
    Module.ccall('clawhatch_storage_refused', null, ['string'], [page.storageReason]);
  }

  function describe(err) {
    const name = err && err.name ? err.name : '';
    if (name === 'QuotaExceededError') return 'the browser has no room left for this site';
    if (name === 'SecurityError' || name === 'InvalidStateError')
      return 'this browser keeps no storage for the page (private browsing or storage turned off)';
    if (typeof indexedDB === 'undefined') return 'this browser offers no storage for the page';
    return 'the browser refused its storage' + (err && err.message ? ' (' + err.message + ')' : '');
  }

  // Writes the save folder back to IndexedDB; calls made while one runs are folded into one
  // more pass after it.
  function writeBack() {
    if (!mounted || page.storage === 'refused') return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    IDBFS.syncfs(saveMount, false, (err) => {
      syncing = false;
      if (err) {
        page.saveErrors++;
        storageRefused(describe(err));
        return;
      }
      page.saves++;
      if (again) {
        again = false;
        writeBack();
      }
    });
  }

  // Commits of one frame (and the few after) become one write-back.
  function scheduleWriteBack() {
    if (flushTimer) return;
    flushTimer = setTimeout(() => {
      flushTimer = 0;
      writeBack();
    }, 50);
  }

  function flushNow() {
    if (flushTimer) {
      clearTimeout(flushTimer);
      flushTimer = 0;
    }
    writeBack();
  }

  page.saveIdle = () => !syncing && !again && !flushTimer;

  // ------------------------------------------------------------ the stores, read early

  // Each folder's store is read as the page starts, beside the downloads, in IDBFS's own
  // layout (a database named by the folder, its FILE_DATA store keyed by path, entries of
  // timestamp, mode and contents), so main() waits for no IndexedDB round trip of its own.
  const IDB_VERSION = 21; // IDBFS's
  const IDB_FILES = 'FILE_DATA';

  function openStore(dir) {
    return new Promise((resolve, reject) => {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
      const req = indexedDB.open(dir, IDB_VERSION);
      req.onupgradeneeded = () => {
        const db = req.result;
        const files = db.objectStoreNames.contains(IDB_FILES) ? req.transaction.objectStore(IDB_FILES) : db.createObjectStore(IDB_FILES);
        if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
      };
      req.onsuccess = () => resolve(req.result);
      req.onerror = (e) => {
        e.preventDefault();
        reject(req.error || new Error('IndexedDB refused ' + dir));
      };
      req.onblocked = () => reject(new Error('IndexedDB blocked ' + dir));
    });
  }

  // { db, entries: [[path, entry], ...] in path order, rest: [path, ...] }, or { error }. With
  // only (paths), just those entries are read, and rest names the others.
  function readStore(dir, only) {
    return openStore(dir).then((db) => new Promise((resolve, reject) => {
      const t = db.transaction([IDB_FILES], 'readonly');
      const files = t.objectStore(IDB_FILES);
      const keys = files.getAllKeys();
      const values = only ? only.map((path) => files.get(path)) : files.getAll();
      t.oncomplete = () => {
        if (!only) return resolve({ db, entries: keys.result.map((k, i) => [k, values.result[i]]), rest: [] });
        const entries = only.map((path, i) => [path, values[i].result]).filter(([, e]) => e && isFileMode(e.mode));
        const read = new Set(entries.map(([path]) => path));
        resolve({ db, entries: entries.sort(([a], [b]) => (a < b ? -1 : 1)), rest: keys.result.filter((k) => !read.has(k)) });
      };
      t.onerror = (e) => {
        e.preventDefault();
        reject(t.error || new Error('IndexedDB could not read ' + dir));
      };
    })).catch((error) => ({ error }));
  }
  const isFileMode = (mode) => (mode & 0o170000) === 0o100000;

  // The raster files the last start read before its first frame: this start reads only
  // those before main() and the rest after its first frame, a file a task.
  const START_RASTERS = 'clawhatch-start-rasters';
  function startRasters() {
    try {
      const list = JSON.parse(localStorage.getItem(START_RASTERS));
      return Array.isArray(list) ? list.filter((p) => typeof p === 'string' && p.startsWith(RASTER_DIR + '/')) : null;
    } catch (e) {
      return null;
    }
  }

  const early = typeof indexedDB !== 'undefined' && indexedDB
    ? { save: readStore(SAVE_DIR), rasters: readStore(RASTER_DIR, startRasters()) } : null;

  // The entries of a store written into its folder as IDBFS writes them (folders first, each
  // file with its mode and time), so its own write-backs find them stored; then done(error).
  function populate(read, done) {
    try {
      for (const [path, entry] of read.entries) {
        if (FS.isDir(entry.mode)) FS.mkdirTree(path, entry.mode);
        else if (FS.isFile(entry.mode)) FS.writeFile(path, entry.contents, { canOwn: true });
        else continue;
        FS.chmod(path, entry.mode);
        FS.utime(path, entry.timestamp, entry.timestamp);
      }
    } catch (e) {
      return done(e);
    }
    done(null);
  }

  // A store read before main() runs (a run dependency); then finished(error or nothing, what
  // was read), once. The folder keeps the files' contents.
  function loadStore(read, dependency, finished) {
    addRunDependency(dependency);
    read.then((r) => {
      if (r.error) return finished(r.error, r);
      populate(r, (err) => finished(err, r));
      r.entries = null;
    }).catch((e) => finished(e, null))
      .then(() => removeRunDependency(dependency));
  }

  function mountSave() {
    FS.mkdir(SAVE_DIR);
    try {
      if (!early) throw new Error('no IndexedDB');
      saveMount = FS.mount(IDBFS, {}, SAVE_DIR).mount;
    } catch (e) {
      storageRefused(describe(e));
      return;
    }
    loadStore(early.save, 'clawhatch-save', (err) => {
      if (err) storageRefused(describe(err));
      else {
        mounted = true;
        page.storage = 'ok';
        noteSaveFound();
      }
      mark('storageReady');
    });
  }

  // ------------------------------------------------------------------ the raster cache

  // The raster cache (megabytes of pictures): the files the last start read load beside the
  // save, the others after the first frame, a file a task (a file the game has made meanwhile
  // stays). Its new files go to the store one a task after the game's quiet second, so no
  // write-back holds the page; once every file is in, files the game removed leave the
  // store. Without its store the game keeps its pictures in memory for this visit only.
  let rasterDb = null;
  const rasterStored = new Map(); // path -> the time stored with it (ms)
  let rasterRest = []; // stored files not read yet
  let rasterQueue = [];
  let rasterWriting = false;
  let rasterTimer = 0;
  const rasterOpened = new Set(); // raster files the game opened before its first frame
  page.rasters = { beforeMain: 0, loaded: 0, stored: 0, pending: 0, rest: 0 };

  function mountRasters() {
    FS.mkdir(RASTER_DIR);
    // What the start reads, so that the next one has it before main().
    const open = FS.open;
    FS.open = function (path, ...rest) {
      if (typeof path === 'string' && path.startsWith(RASTER_DIR + '/')) rasterOpened.add(path);
      return open.call(this, path, ...rest);
    };
    page.rasters.unwatch = () => (FS.open = open);
    if (!early) return;
    loadStore(early.rasters, 'clawhatch-rasters', (err, r) => {
      if (err) console.log('[page] no raster cache this visit: ' + (err.message || err));
      else {
        rasterDb = r.db;
        for (const [path, entry] of r.entries) if (isFileMode(entry.mode)) rasterStored.set(path, entry.timestamp.getTime());
        rasterRest = r.rest;
        page.rasters.beforeMain = page.rasters.loaded = page.rasters.stored = rasterStored.size;
        page.rasters.rest = rasterRest.length;
      }
      mark('rastersReady');
    });
  }

  // At the first frame: the list for the next start, and the rest of the files read.
  function rastersStarted() {
    page.rasters.unwatch();
    try {
      localStorage.setItem(START_RASTERS, JSON.stringify([...rasterOpened].sort()));
    } catch (e) {
      // no localStorage: the next start reads every file first
    }
    setTimeout(readRestOfRasters, 0);
  }

  function readRestOfRasters() {
    if (!rasterDb) return;
    const path = rasterRest.shift();
    page.rasters.rest = rasterRest.length;
    if (path === undefined) {
      // Every file in: the game keeps the folder within its budget (the start saw only part).
      if (page.running) Module.ccall('clawhatch_rasters_in', null, [], []);
      return Module.clawhatchRasters();
    }
    try {
      const t = rasterDb.transaction([IDB_FILES], 'readonly');
      const req = t.objectStore(IDB_FILES).get(path);
      t.oncomplete = () => {
        const entry = req.result;
        if (entry && isFileMode(entry.mode) && !FS.analyzePath(path).exists) {
          populate({ entries: [[path, entry]] }, () => {});
          rasterStored.set(path, entry.timestamp.getTime());
          page.rasters.loaded++;
        }
        setTimeout(readRestOfRasters, 0);
      };
      t.onerror = (e) => {
        e.preventDefault();
        rasterFault(t.error);
      };
    } catch (e) {
      rasterFault(e);
    }
  }

  function rasterFault(err) {
    console.log('[page] raster cache not kept: ' + ((err && err.message) || err));
    rasterDb = null;
    rasterQueue = [];
  }

  // What the folder holds that the store does not (or holds older), and what the store
  // holds that the folder no longer does.
  function rasterChanges() {
    const local = new Map();
    for (const name of FS.readdir(RASTER_DIR)) {
      const path = RASTER_DIR + '/' + name;
      const st = FS.stat(path);
      if (FS.isFile(st.mode)) local.set(path, st);
    }
    const put = [...local].filter(([path, st]) => rasterStored.get(path) !== st.mtime.getTime()).map(([path]) => path);
    const gone = [...rasterStored.keys()].filter((path) => !local.has(path));
    return { put, gone };
  }

  function storeRaster(files, path) {
    let st;
    try {
      st = FS.stat(path);
    } catch (e) {
      return false; // removed meanwhile: the next pass takes it out of the store
    }
    files.put({ timestamp: st.mtime, mode: st.mode, contents: FS.readFile(path) }, path);
    return st.mtime.getTime();
  }

  // One file a task; now: every change in one transaction (the page is being hidden).
  function writeRasters(now) {
    if (!rasterDb) return;
    let changes;
    try {
      changes = rasterChanges();
    } catch (e) {
      return rasterFault(e);
    }
    for (const path of changes.put) if (!rasterQueue.includes(path)) rasterQueue.push(path);
    if (changes.gone.length) {
      try {
        const t = rasterDb.transaction([IDB_FILES], 'readwrite');
        for (const path of changes.gone) t.objectStore(IDB_FILES).delete(path);
        t.oncomplete = () => {
          for (const path of changes.gone) rasterStored.delete(path);
          page.rasters.stored = rasterStored.size;
        };
      } catch (e) {
        return rasterFault(e);
      }
    }
    page.rasters.pending = rasterQueue.length;
    if (now && rasterQueue.length) {
      try {
        const t = rasterDb.transaction([IDB_FILES], 'readwrite');
        const files = t.objectStore(IDB_FILES);
        const stored = rasterQueue.map((path) => [path, storeRaster(files, path)]);
        rasterQueue = [];
        t.oncomplete = () => {
          for (const [path, time] of stored) if (time !== false) rasterStored.set(path, time);
          page.rasters.stored = rasterStored.size;
        };
      } catch (e) {
        rasterFault(e);
      }
      page.rasters.pending = 0;
      return;
    }
    if (!rasterWriting) nextRaster();
  }

  function nextRaster() {
    const path = rasterQueue.shift();
    page.rasters.pending = rasterQueue.length;
    if (!path || !rasterDb) {
      rasterWriting = false;
      return;
    }
    rasterWriting = true;
    try {
      const t = rasterDb.transaction([IDB_FILES], 'readwrite');
      const time = storeRaster(t.objectStore(IDB_FILES), path);
      t.oncomplete = () => {
        if (time !== false) rasterStored.set(path, time);
        page.rasters.stored = rasterStored.size;
        setTimeout(nextRaster, 0);
      };
      t.onerror = (e) => {
        e.preventDefault();
        rasterWriting = false;
        rasterFault(t.error);
      };
    } catch (e) {
      rasterWriting = false;
      rasterFault(e);
    }
  }

  function hidden() {
    flushNow();
    writeRasters(true);
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') hidden();
  });
  window.addEventListener('pagehide', hidden);

  // -------------------------------------------------------------------- the back gesture

  // One extra history entry stands for "in the game": the back gesture pops it, the game
  // gets its back key, and the entry goes back for the next one.
  let guarded = false;
  function guardHistory() {
    if (guarded) return;
    guarded = true;
    history.pushState({ clawhatch: 'game' }, '');
  }
  function sendBack() {
    Module._clawhatch_back();
  }
  window.addEventListener('popstate', () => {
    if (!guarded) return;
    guarded = false;
    console.log('[page] back');
    // On the "Thanks for playing" screen back leaves the site: to the entry before the game.
    if (page.endScreen) {
      console.log('[page] leaving');
      history.back();
      return;
    }
    if (page.running && page.ended === null) sendBack();
    guardHistory();
  });

  // ------------------------------------------------------------ the accessible layer

  // The game describes its live UI whenever it changes (Module.clawhatchUi): each reachable
  // control of the top panel becomes a button over its place on the canvas, named as the
  // game names it, in the game's focus order. Activating one (a screen reader's double tap,
  // a click) presses the control; the game's focus ring and the page's focus are one. Panel
  // titles, coin changes and the game's messages are said through the live region.
  const layer = $('access');
  const say = $('say');
  let ui = { v: 0, scene: '', title: '', controls: [], focus: -1 };
  let mirroring = false; // the page moves its focus to follow the game's ring

  function announce(text) {
    if (!text) return;
    // A new node each time, so the same words twice are said twice.
    const line = document.createElement('p');
    line.textContent = text;
    say.replaceChildren(line);
  }

  function press(i) {
    if (page.running) Module.ccall('clawhatch_press', 'number', ['number', 'number'], [ui.v, i]);
  }

  function placeLayer() {
    const boxes = layer.children;
    for (let i = 0; i < boxes.length; i++) {
      const [, x, y, w, h] = ui.controls[i];
      Object.assign(boxes[i].style, { left: x * 100 + '%', top: y * 100 + '%', width: w * 100 + '%', height: h * 100 + '%' });
    }
  }

  function showUi(text) {
    const d = JSON.parse(text);
    const before = ui;
    ui = page.ui = d;
    const kind = (c) => (c.length > 5 ? 'slider' : 'button');
    const same = before.controls.length === d.controls.length &&
      before.controls.every((c, i) => c[0] === d.controls[i][0] && kind(c) === kind(d.controls[i]));
    if (!same) {
      const boxes = d.controls.map((c, i) => {
        const name = c[0];
        let b;
        if (kind(c) === 'slider') {
          // A volume: the arrow keys or a screen reader's swipes move it, in steps of 10 %.
          b = document.createElement('input');
          b.type = 'range';
          b.min = '0';
          b.max = '100';
          b.step = '10';
          b.addEventListener('input', () => {
            if (page.running) Module.ccall('clawhatch_slide', 'number', ['number', 'number', 'number'], [ui.v, i, Number(b.value) / 100]);
          });
        } else {
          b = document.createElement('button');
          b.type = 'button';
          b.addEventListener('click', () => press(i));
        }
        b.setAttribute('aria-label', name);
        b.addEventListener('focus', () => {
          if (!mirroring && page.running) Module.ccall('clawhatch_focus', 'number', ['number', 'number'], [ui.v, i]);
        });
        return b;
      });
      layer.replaceChildren(...boxes);
    }
    placeLayer();
    d.controls.forEach((c, i) => {
      const box = layer.children[i];
      if (kind(c) === 'slider' && document.activeElement !== box) box.value = String(Math.round(c[5] * 100));
    });
    if (d.focus >= 0 && layer.children[d.focus] && document.activeElement !== layer.children[d.focus]) {
      mirroring = true;
      layer.children[d.focus].focus({ preventScroll: true });
      mirroring = false;
    }
    if (d.title && d.title !== before.title) announce(d.title);
    for (const line of d.say || []) announce(line);
    if (d.scene !== before.scene || d.ended !== before.ended) screenChanged();
  }

  // ------------------------------------------------------------------ a new build

  // A page the service worker served runs the build it had; when the worker takes a newer
  // one, the player is told at the next screen change, and a tap reloads into it.
  let updateReady = false;
  function screenChanged() {
    if (updateReady && $('update').hidden) {
      $('update').hidden = false;
      console.log('[page] update offered');
      announce($('update').textContent);
    }
  }
  $('update').addEventListener('click', () => {
    flushNow();
    location.reload();
  });
  // -------------------------------------------------------------------------- the screen

  // The game fills the page's whole screen (viewport-fit=cover) and keeps its controls out of
  // the notch and the home bar: it gets the safe-area insets in CSS pixels, and whether it is
  // a phone in the hand (a finger for a pointer, and a short side under 600 CSS pixels), told
  // to turn when held the wrong way round; a tablet or a desktop window of any shape fills.
  const coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;
  function screenEdges() {
    const st = getComputedStyle($('safe-area'));
    const px = (v) => Math.max(0, parseFloat(v) || 0);
    return {
      left: px(st.paddingLeft), top: px(st.paddingTop), right: px(st.paddingRight), bottom: px(st.paddingBottom),
      handheld: !!(coarse && coarse.matches) && Math.min(innerWidth, innerHeight) < 600,
    };
  }
  let sentEdges = '';
  function sendScreen() {
    if (!page.running) return;
    const s = screenEdges();
    const key = JSON.stringify(s);
    if (key === sentEdges) return;
    sentEdges = key;
    page.screen = s;
    Module.ccall('clawhatch_screen', null, ['number', 'number', 'number', 'number', 'number'],
      [s.left, s.top, s.right, s.bottom, s.handheld ? 1 : 0]);
  }
  window.addEventListener('resize', sendScreen);
  window.addEventListener('orientationchange', sendScreen);
  if (coarse && coarse.addEventListener) coarse.addEventListener('change', sendScreen);

  // ---------------------------------------------------------------------------- the game

  const canvas = $('canvas');
  canvas.addEventListener('webglcontextlost', (e) => e.preventDefault(), false);
  // Browsers let a page's history entry count only after the player touched it.
  window.addEventListener('pointerdown', guardHistory, { capture: true, passive: true });

  // The game's last error line: what the page shows when the game stops with a failure.
  let lastError = '';
  function printErr(text) {
    if (text.startsWith('[error] ') || text.startsWith('clawhatch: ')) lastError = text.replace(/^(\[error\] |clawhatch: )/, '');
    if (text.startsWith('[error]')) console.error(text);
    else console.log(text);
  }

  window.Module = {
    canvas,
    arguments: [location.search],
    print: (text) => console.log(text),
    printErr,
    setStatus: () => {},
    locateFile: (path) => path,
    preRun: [
      () => {
        FS.mkdirTree('/usr/share/fonts/truetype/quicksand');
        FS.writeFile(FONT_PATH, page.font);
        FS.mkdir(SITE_DIR);
        if (page.script !== null) {
          const dir = scriptPath.split('/').slice(0, -1).join('/');
          if (dir) FS.mkdirTree(SITE_DIR + '/' + dir);
          FS.writeFile(SITE_DIR + '/' + scriptPath, page.script);
        }
        FS.chdir(SITE_DIR);
        page.font = page.script = null;
        mountSave();
        mountRasters();
      },
    ],
    onRuntimeInitialized: () => mark('runtime'),
    onAbort: (what) => {
      if (page.ended === null) page.ended = 'abort';
      fail('Clawhatch stopped', 'Something went wrong inside the game (' + what + '). Reload the page to play again.');
    },
    clawhatchFirstFrame: () => {
      mark('firstFrame');
      rastersStarted();
      setTimeout(registerWorker, 0);
      // A save an earlier build kept its rasters in loses them (the game removed them).
      setTimeout(scheduleWriteBack, 1000);
      page.running = true;
      sendScreen();
      if (page.storage === 'refused') tellGameStorageRefused();
      const loading = $('loading');
      loading.classList.add('gone');
      setTimeout(() => (loading.hidden = true), 400);
      canvas.focus();
    },
    clawhatchSave: scheduleWriteBack,
    clawhatchUi: showUi,
    clawhatchEndScreen: (on) => {
      page.endScreen = on;
    },
    // New raster files: kept within a second, with those written meanwhile.
    clawhatchRasters: () => {
      if (rasterTimer) return;
      rasterTimer = setTimeout(() => {
        rasterTimer = 0;
        writeRasters(false);
      }, 1000);
    },
    clawhatchEnded: (status) => {
      page.ended = status;
      page.running = false;
      flushNow();
      console.log('[page] game ended with status ' + status);
      if (status === 2 && !page.timings.firstFrame) fail('This address cannot start the game', lastError || 'The page\'s options were refused.');
      else if (status !== 0) fail('Clawhatch stopped', (lastError || 'The game stopped with status ' + status) + '. Reload the page to play again.');
    },
  };

  // ------------------------------------------------------- progress the browser keeps

  // A mark kept apart from the save (localStorage, not IndexedDB) that this browser had
  // progress: a save found missing under it was cleared by the browser.
  const MARKER = 'clawhatch-had-progress';
  const PICKED_DIR = '/picked';
  const MAX_BACKUP = 64 * 1024; // the game refuses a larger backup: one byte more tells it so
  page.persisted = null; // navigator.storage.persisted(): true, false, or null (not known)
  page.cleared = false;
  page.downloads = []; // { name, text } of each backup handed to the player

  function marked(value) {
    try {
      if (value === undefined) return localStorage.getItem(MARKER) === '1';
      if (value) localStorage.setItem(MARKER, '1');
      else localStorage.removeItem(MARKER);
    } catch (e) {
      // no localStorage: nothing to compare with
    }
    return false;
  }

  function noteSaveFound() {
    page.cleared = marked() && !FS.analyzePath(SAVE_DIR + '/prefs.sqlite').exists;
  }

  function checkPersisted() {
    if (!navigator.storage || !navigator.storage.persisted) return;
    navigator.storage.persisted().then((kept) => (page.persisted = kept), () => {});
  }

  // Asked once there is progress worth keeping, and again when the page is installed.
  function requestPersist(why) {
    if (!navigator.storage || !navigator.storage.persist) {
      console.log('[page] persistent storage: not offered by this browser');
      return;
    }
    navigator.storage.persist().then((kept) => {
      page.persisted = kept;
      console.log('[page] persistent storage ' + (kept ? 'granted' : 'not granted') + ' (' + why + ')');
    }, (e) => console.log('[page] persistent storage: ' + e));
  }
  window.addEventListener('appinstalled', () => requestPersist('installed'));

  function downloadBackup(path) {
    const bytes = FS.readFile(path);
    const name = path.split('/').pop();
    page.downloads.push({ name, text: new TextDecoder().decode(bytes) });
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/json' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    console.log('[page] download ' + name);
  }

  // The browser's file picker; the file goes to the game under a plain name of its own.
  function pickBackup() {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = '.json,application/json';
    input.hidden = true;
    document.body.appendChild(input); // some browsers open no picker for an input outside the page
    input.addEventListener('cancel', () => input.remove());
    input.addEventListener('change', async () => {
      input.remove();
      const file = input.files && input.files[0];
      if (!file) return;
      const bytes = new Uint8Array(await file.slice(0, MAX_BACKUP + 1).arrayBuffer());
      const name = file.name.replace(/[^A-Za-z0-9._-]/g, '_').slice(0, 100) || 'backup.json';
      FS.mkdirTree(PICKED_DIR);
      FS.writeFile(PICKED_DIR + '/' + name, bytes);
      console.log('[page] picked ' + name);
      Module.ccall('clawhatch_backup_picked', null, ['string'], [PICKED_DIR + '/' + name]);
    });
    input.click();
  }

  Object.assign(window.Module, {
    clawhatchProgress: () => {
      marked(true);
      requestPersist('progress');
    },
    // True once: the game says so and offers a restore; the mark goes until progress returns.
    clawhatchCleared: () => {
      if (!page.cleared) return 0;
      page.cleared = false;
      marked(false);
      console.log('[page] the save was cleared by the browser');
      return 1;
    },
    clawhatchDownload: downloadBackup,
    clawhatchPickBackup: pickBackup,
  });
  checkPersisted();

  // The loading screen's own font, from the same download as the game's (a CSS address
  // would fetch it a second time).
  function showFont(bytes) {
    try {
      if (typeof FontFace === 'function' && document.fonts) document.fonts.add(new FontFace('Quicksand', bytes, { weight: '700' }));
    } catch (e) {
      // the loading screen keeps the fallback font
    }
    return bytes;
  }

  const served = !!(navigator.serviceWorker && navigator.serviceWorker.controller);

  // The game's sound goes to the page's AudioContext, which SDL takes when Module.SDL2 holds
  // one. It is made while the files download: a page's first AudioContext holds the thread
  // for tens of milliseconds, a missed frame once the game shows. It starts on the player's
  // first touch or key, as the browser asks (SDL would do the same with its own).
  function makeAudioContext() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || Module.SDL2) return;
    let ctx;
    try {
      ctx = new Context();
    } catch (e) {
      return; // SDL tries again when the game opens its sound
    }
    Module.SDL2 = { audioContext: ctx };
    const resume = () => {
      if (ctx.state === 'suspended') ctx.resume();
    };
    for (const target of [document, canvas])
      for (const type of ['keydown', 'mousedown', 'touchstart']) target.addEventListener(type, resume, { once: true });
  }

  async function start() {
    const files = Promise.all([
      compileGame(),
      download('clawhatch.data'),
      download('fonts/Quicksand-Bold.ttf').then(showFont),
      served ? null : download('clawhatch.js'),
      fetchScript(),
    ]);
    // Checked while the files download.
    if (!hasWebGL()) {
      files.catch(() => {});
      noWebGL();
      return;
    }
    makeAudioContext();
    const [module, data, font, runtime, script] = await files;
    mark('downloaded');
    if (served && SIZES && SIZES['clawhatch.js']) progress('clawhatch.js', SIZES['clawhatch.js']);
    page.font = font;
    page.script = script;
    Module.instantiateWasm = (imports, done) => {
      WebAssembly.instantiate(module, imports).then(
        (instance) => done(instance, module),
        (e) => fail('Clawhatch could not start', String(e)));
      return {};
    };
    Module.getPreloadedPackage = (name) => (name.endsWith('clawhatch.data') ? data.buffer : null);
    await runScript('clawhatch.js', runtime);
  }

  start().catch((e) => {
    const offline = typeof navigator.onLine === 'boolean' && !navigator.onLine;
    fail('Clawhatch could not load',
      (offline ? 'This device is offline and the game is not stored yet. ' : '') +
      'Check the connection and reload the page. (' + (e && e.message ? e.message : e) + ')');
  });

  // A second visit starts from the stored copy, even with no network. The worker is set up
  // once the game shows, so that storing the files does not slow its start.
  function registerWorker() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    // A worker taking over from the one that served this page brings a new build.
    let had = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (had && !updateReady) {
        updateReady = true;
        console.log('[page] a new build is ready');
      }
      had = true;
    });
    Promise.all(kept)
      .then(() => navigator.serviceWorker.register('sw.js'))
      .then((reg) => reg.update().catch(() => {}))
      .catch((e) => console.log('[page] no offline copy: ' + e));
  }
})();
