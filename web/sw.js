// The service worker of an installed Kestmoor: it keeps every file of one build in a cache named after
// the build, so the game starts with no connection, and swaps to a new build's files in one step once
// they are all downloaded. The staging script fills in the build and its files.
"use strict";

const BUILD = "@BUILD@";
const FILES = @FILES@;
const CACHE = `kestmoor-${BUILD}`;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's HTTP cache, which may still hold an older build's file under the same name.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" })));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith("kestmoor-") && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page itself under any query string, or the folder's address, is the cached index.html.
    const cached = request.mode === "navigate"
      ? await cache.match("./index.html")
      : await cache.match(request);
    return cached || fetch(request);
  })());
});
