// The client mounts before its first navigation has passed the guards, so that the frame paints
// whatever the service's latency. Until then the current route is the router's start location,
// and the frame is drawn for the address the client was opened at.
import { START_LOCATION, type RouteLocationNormalizedLoaded, type Router } from 'vue-router'

export function isFirstNavigationPending(router: Router): boolean {
  return router.currentRoute.value === START_LOCATION
}

/** The address the client was opened at, as the router's history holds it. */
function openedAt(router: Router): string {
  return router.options.history.location || '/'
}

/** The route being opened while the first navigation is pending, else the current one. */
export function shownRoute(router: Router, route: RouteLocationNormalizedLoaded): Pick<RouteLocationNormalizedLoaded, 'path' | 'meta'> {
  if (!isFirstNavigationPending(router)) return route
  const target = router.resolve(openedAt(router))
  return { path: target.path, meta: target.meta }
}

export function shownPath(router: Router, route: RouteLocationNormalizedLoaded): string {
  return shownRoute(router, route).path
}

/**
 * The router listens to the history only once its first navigation is done, which may wait for the
 * start-up: an address popped to meanwhile (a link the desktop shell hands the running window) is
 * remembered here and followed once the router is ready, instead of being replaced by the first
 * navigation's own address. Call before the router is installed; the answer follows it.
 */
export function keepAddressPoppedDuringStart(router: Router, win: Window = window): () => Promise<void> {
  let popped: string | null = null
  const remember = () => (popped = win.location.pathname + win.location.search + win.location.hash)
  win.addEventListener('popstate', remember)
  return async () => {
    await router.isReady()
    win.removeEventListener('popstate', remember)
    if (popped !== null && popped !== router.currentRoute.value.fullPath) await router.push(popped)
  }
}
