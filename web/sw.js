// The browser edition's service worker: it keeps the site's files, so that the magazine opens
// without a network once it has been opened with one. Every request still goes to the server
// first (a new build is taken at the next visit, and kept in place of the old); only when the
// server cannot be reached is the kept copy used.
const Cache = "glimmerquays";
const Site = ["./", "glimmerquays.js", "glimmerquays.wasm", "mag.30", "manifest.webmanifest", "icon-128.png", "icon-256.png"];

// The page registers the worker once its own downloads are done: the files come from the
// browser's HTTP cache, not over the network again.
self.addEventListener("install", event => {
  event.waitUntil(caches.open(Cache).then(cache => Promise.all(Site.map(name =>
    fetch(name, { cache: "force-cache" }).then(response => response.ok && cache.put(name, response))))));
  self.skipWaiting();
});
self.addEventListener("activate", event => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  const name = request.mode === "navigate" ? "./" : request.url;
  event.respondWith(fetch(request).then(response => {
    if (response.ok) {
      const copy = response.clone();
      event.waitUntil(caches.open(Cache).then(cache => cache.put(name, copy)));
    }
    return response;
  }, () => caches.open(Cache).then(cache => cache.match(name, { ignoreSearch: true }))
    .then(kept => kept || Response.error())));
});
