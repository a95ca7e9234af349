// Keeps the site usable offline once it has been opened. Files come from the
// cache at once and are fetched again behind it, so a network that accepts
// connections and never answers cannot hold the start up; a new version shows
// on the visit after it was fetched.
const CACHE = 'listavo-site-v2';
const FILES = ['./', 'index.html', 'site.css', 'site.js', 'listavo.js', 'manifest.webmanifest', 'favicon.svg',
  'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const fresh = fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  });
  // The refresh runs on after the answer; its failure offline is no error.
  event.waitUntil(fresh.then(() => {}, () => {}));
  event.respondWith(caches.match(request, { ignoreSearch: true })
    .then((hit) => hit || fresh)
    .catch(() => Promise.reject(new Error('offline'))));
});
