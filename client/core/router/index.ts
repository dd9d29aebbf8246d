import { createRouter, createWebHistory, createMemoryHistory, type RouterHistory } from 'vue-router'
import { checkauth } from './checkauth'
import { setCurrentRouter } from './current'
import { needsGuard } from './guards'
import { stringifyQuery } from './query'
import { buildRoutes } from './routes'
import { scrollBehavior } from './scroll'

export function createAppRouter(history: RouterHistory = typeof window === 'undefined' ? createMemoryHistory() : createWebHistory('/')) {
  const router = createRouter({ history, routes: buildRoutes(), stringifyQuery, scrollBehavior })
  router.beforeEach((to) => (needsGuard(to, 'checkauth') ? checkauth(to) : true))
  setCurrentRouter(router)
  return router
}
