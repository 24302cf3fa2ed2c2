// The site kept for playing offline. Every file but the page has the hash of its content in
// its name (make_site.mjs writes the list below), so a kept file is never stale: it is
// answered from the cache without asking the server. The page itself is asked from the
// server first and kept, and the kept one answers only when the server cannot be reached:
// a new build's page names the new build's files, an old page only the old ones, so the
// two never mix. Each build is a cache of its own, named by the hash of the whole site; an
// old build's cache is removed once the new one is in place.
const SITE = {"version": "unbuilt", "files": []};
const CACHE = 'brizolan-' + SITE.version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(['./', ...SITE.files]))
                    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('brizolan-') && n !== CACHE)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== location.origin) return;
  if (request.mode === 'navigate') {
    // The page, whatever its options: the server's, else the kept one.
    event.respondWith(fetch(request).then((response) => {
      if (response.ok) {
        const copy = response.clone();
        caches.open(CACHE).then((cache) => cache.put('./', copy));
      }
      return response;
    }).catch(() => caches.match('./', {cacheName: CACHE}).then((kept) => kept || Response.error())));
    return;
  }
  event.respondWith(caches.match(request, {cacheName: CACHE}).then((kept) => kept || fetch(request)));
});
