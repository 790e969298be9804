// The page's service worker: it keeps every file of the game (the page, the program, the whole
// pack and the sounds) so that the next visit plays with the network off.
//
// The build fills in the list below: each file with its SHA-256, and a version made of them all.
// A new build is a new version: it fetches the whole list into a cache of its own, checks every
// file against its hash, and only then takes over; the old version's cache goes when the new one
// is in charge. A version that could not fetch or check every file never takes over (its cache is
// dropped and the old version, if any, goes on serving a whole game).
'use strict';

const kList = /*FILES*/;
const kCache = 'chaatcart-' + kList.version;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// Fetches one file past any HTTP cache and checks it is the build's own.
async function fetchChecked(file) {
  const response = await fetch(new Request(file.url, {cache: 'no-cache'}));
  if (!response.ok) throw new Error(`${file.url}: HTTP ${response.status}`);
  const bytes = await response.clone().arrayBuffer();
  const sum = hex(await crypto.subtle.digest('SHA-256', bytes));
  if (sum !== file.sha256) throw new Error(`${file.url} is not this build's (its SHA-256 differs)`);
  return response;
}

async function install() {
  const cache = await caches.open(kCache);
  try {
    // Files already kept from an earlier try of this same version are checked again, not fetched.
    // Every group is kept: the game's and each language's voices (a language's group could
    // instead be fetched into this cache when the child's language is chosen).
    const files = kList.files;
    for (let i = 0; i < files.length; i += 8) {
      await Promise.all(files.slice(i, i + 8).map(async (file) => {
        const kept = await cache.match(file.url);
        if (kept) {
          const sum = hex(await crypto.subtle.digest('SHA-256', await kept.clone().arrayBuffer()));
          if (sum === file.sha256) return;
        }
        await cache.put(file.url, await fetchChecked(file));
      }));
    }
    // The page is kept under its folder's address too.
    await cache.put('./', (await cache.match('index.html')).clone());
  } catch (e) {
    await caches.delete(kCache);
    throw e;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(install());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('chaatcart-') && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The page asks which version keeps it and how much it holds.
self.addEventListener('message', (event) => {
  if (event.data !== 'chaatcart-cache') return;
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    const keys = await cache.keys();
    const bytes = kList.files.reduce((sum, f) => sum + f.size, 0);
    event.source.postMessage({chaatcartCache: {version: kList.version, entries: keys.length,
                                               files: kList.files.length, bytes}});
  })());
});

// The game's own files come from the cache; anything else (a script of strokes a test serves,
// say) from the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const scope = new URL(self.registration.scope);
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let rel = decodeURIComponent(url.pathname.slice(scope.pathname.length));
  if (rel === '') rel = './';
  const known = rel === './' || kList.files.some((f) => f.url === rel);
  if (!known) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const kept = await cache.match(rel === './' ? './' : rel);
    return kept || fetch(request);
  })());
});
