import { createRouter, createWebHistory, createMemoryHistory, type RouteLocationNormalized, type RouterHistory } from 'vue-router'
import type { RoutePrefetch } from '../areas/area'
import { holdBusy } from '../async/busy'
import { areaPrefetch } from '../areas/registry'
import { checkauth } from './checkauth'
import { setCurrentRouter } from './current'
import { needsGuard } from './guards'
import { stringifyQuery } from './query'
import { buildRoutes } from './routes'
import { noteWindowPosition, scrollBehavior } from './scroll'

/**
 * How long a page whose code is in may still wait for its first answer. Drawn at once, it would
 * show its loading state for a frame and then build the whole screen a second time; held this
 * long at most, a slow answer still gets the loading state.
 */
export const HOLD_FOR_ANSWER_MS = 200

/** Resolves when `answer` settles, either way, or after `ms`. */
function settledWithin(answer: Promise<unknown>, ms: number): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, ms)
    const done = () => {
      clearTimeout(timer)
      resolve()
    }
    answer.then(done, done)
  })
}

export function createAppRouter(
  history: RouterHistory = typeof window === 'undefined' ? createMemoryHistory() : createWebHistory('/'),
  prefetch: Record<string, RoutePrefetch> = areaPrefetch(),
  /** Navigations wait for it before anything else (the client's start-up work). */
  gate?: Promise<unknown>,
) {
  const router = createRouter({ history, routes: buildRoutes(), stringifyQuery, scrollBehavior })
  if (gate) router.beforeEach(() => gate.then(() => true))
  // A navigation holds the client busy from its start until it ends, however it ends; a newer one
  // takes over the hold of one it replaces.
  let endNavigation: (() => void) | null = null
  const navigationOver = () => {
    endNavigation?.()
    endNavigation = null
  }
  router.beforeEach(() => {
    navigationOver()
    endNavigation = holdBusy()
  })
  router.afterEach(navigationOver)
  router.onError(navigationOver)
  router.beforeEach(() => noteWindowPosition())
  router.beforeEach((to) => (needsGuard(to, 'checkauth') ? checkauth(to) : true))
  // After the guards let the navigation through and before the page's code loads.
  const held = new WeakMap<RouteLocationNormalized, Promise<unknown>>()
  router.beforeEach((to, from) => {
    const start = typeof to.name === 'string' ? prefetch[to.name] : undefined
    try {
      const answer = start?.(to, from)
      if (answer) held.set(to, answer)
    } catch (error) {
      console.error('Prefetch failed', to.name, error)
    }
  })
  // Once the page's code is in: the answer it asked for early, for a moment at most.
  router.beforeResolve(async (to) => {
    const answer = held.get(to)
    if (!answer) return
    held.delete(to)
    await settledWithin(answer, HOLD_FOR_ANSWER_MS)
  })
  setCurrentRouter(router)
  return router
}
