// Keeps this build's files so that a later visit starts with no network. Each build has its
// own cache (the version changes with any file); older ones go once this one is active.
'use strict';
const CACHE = 'clawhatch-@VERSION@';
// Each file of the build with its SHA-256.
const FILES = /*@FILES@*/{};
// What the page downloaded before this worker existed (boot.js keeps it there).
const STAGED = 'clawhatch-fetched';

async function sha256(buffer) {
  const d = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(d, (b) => b.toString(16).padStart(2, '0')).join('');
}

const isFile = async (res, digest) => (await sha256(await res.clone().arrayBuffer())) === digest;

// The page's copy when it is this build's file, else the file from the network: the browser's
// copy if the host says it is current, else a fresh download.
async function store(cache, staged, name, digest) {
  const copy = staged && (await staged.match(name));
  if (copy && (await isFile(copy, digest))) return cache.put(name, copy);
  let res = await fetch(new Request(name, { cache: 'no-cache' }));
  if (res.ok && !(await isFile(res, digest))) res = await fetch(new Request(name, { cache: 'reload' }));
  if (!res.ok) throw new Error(name + ': HTTP ' + res.status);
  return cache.put(name, res);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const staged = (await caches.has(STAGED)) ? await caches.open(STAGED) : null;
    await Promise.all(Object.entries(FILES).map(([name, digest]) => store(cache, staged, name, digest)));
    await caches.delete(STAGED);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('clawhatch-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// Stored copy first (the page's address with any query is the page); the network for
// anything else of this site.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
