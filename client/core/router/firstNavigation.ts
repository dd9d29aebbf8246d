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
