import { createRouter, createWebHistory, createMemoryHistory, type RouteLocationNormalized, type RouterHistory } from 'vue-router'
import { areaPrefetch } from '../areas/registry'
import { checkauth } from './checkauth'
import { setCurrentRouter } from './current'
import { needsGuard } from './guards'
import { stringifyQuery } from './query'
import { buildRoutes } from './routes'
import { scrollBehavior } from './scroll'

type Prefetch = Record<string, (to: RouteLocationNormalized, from: RouteLocationNormalized) => void>

export function createAppRouter(
  history: RouterHistory = typeof window === 'undefined' ? createMemoryHistory() : createWebHistory('/'),
  prefetch: Prefetch = areaPrefetch(),
) {
  const router = createRouter({ history, routes: buildRoutes(), stringifyQuery, scrollBehavior })
  router.beforeEach((to) => (needsGuard(to, 'checkauth') ? checkauth(to) : true))
  // After the guards let the navigation through and before the page's code loads.
  router.beforeEach((to, from) => {
    const start = typeof to.name === 'string' ? prefetch[to.name] : undefined
    try {
      start?.(to, from)
    } catch (error) {
      console.error('Prefetch failed', to.name, error)
    }
  })
  setCurrentRouter(router)
  return router
}
