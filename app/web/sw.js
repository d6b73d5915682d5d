// The page's service worker: the game starts without a network once it has been
// visited. site.js writes the site's version and its files in place of the two
// markers below; the version is a hash of them all, so every build that changes
// anything has a cache of its own.
//
// - install: every file into the cache "toppleyard-VERSION", each checked against its
//   SHA-256; when one fails, the cache goes and the version installed so far stays.
// - fetch: the page's files from that cache (a navigation to the page is index.html,
//   whatever its query); anything else goes to the network as if there were no worker.
// - activate: every other toppleyard- cache is deleted, so the old version goes whole.
//   A new version waits while a page of the old one runs, until that page has started
//   the game and asks for it ('activate'): from then on the old page needs nothing
//   more, and its next load is the new version whole.
'use strict';

const kVersion = @VERSION@;
const kFiles = @FILES@;
const kPrefix = 'toppleyard-';
const kCache = kPrefix + kVersion;

// The program in the form this browser's loader fetches (loader.js: compressed where
// DecompressionStream is there to inflate it).
const kForm = typeof DecompressionStream === 'function' ? 'gzip' : 'plain';
const kCached = kFiles.filter((file) => !file.form || file.form === kForm);
const kUrls = new Set(kCached.map((file) => new URL(file.url, self.registration.scope).href));
const kPage = new URL('index.html', self.registration.scope).href;

self.addEventListener('install', (event) => {
    event.waitUntil(
        (async () => {
            const cache = await caches.open(kCache);
            try {
                await Promise.all(
                    kCached.map(async (file) => {
                        // Past the browser's HTTP cache (asked again, answered 304 when
                        // unchanged), and exactly the bytes of this version.
                        const response = await fetch(file.url, {cache: 'no-cache', integrity: file.integrity});
                        if (!response.ok) throw new Error(`${file.url}: HTTP ${response.status}`);
                        await cache.put(new URL(file.url, self.registration.scope).href, response);
                    }),
                );
            } catch (error) {
                await caches.delete(kCache);
                throw error;
            }
        })(),
    );
});

self.addEventListener('activate', (event) => {
    event.waitUntil(
        (async () => {
            const names = await caches.keys();
            await Promise.all(
                names.filter((name) => name.startsWith(kPrefix) && name !== kCache).map((name) => caches.delete(name)),
            );
            await self.clients.claim();
        })(),
    );
});

self.addEventListener('message', (event) => {
    if (event.data && event.data.type === 'activate') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET') return;
    const url = new URL(request.url);
    url.hash = '';
    let key = null;
    if (request.mode === 'navigate') {
        url.search = '';
        if (url.href === self.registration.scope || url.href === kPage) key = kPage;
    } else if (kUrls.has(url.href)) {
        key = url.href;
    }
    if (!key) return;
    event.respondWith(
        caches
            .open(kCache)
            .then((cache) => cache.match(key))
            .then((hit) => hit || fetch(request)),
    );
});
