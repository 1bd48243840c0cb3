// After the first visit the site starts without a network (web/service-worker.js caches it) and
// can be added to the home screen (manifest.webmanifest). The worker is registered once the page
// has loaded, so its downloads never hold up the first start.
export function registerOffline(): void {
  if (!('serviceWorker' in navigator)) return;
  const register = (): void => {
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn('Brindle: no offline copy', error));
  };
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register, { once: true });
}
