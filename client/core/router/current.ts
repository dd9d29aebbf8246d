import type { Router } from 'vue-router'

// Request helpers run outside components (after awaits, in stores), where the router cannot be
// injected; the app registers its router here once.
let router: Router | null = null

export function setCurrentRouter(value: Router | null): void {
  router = value
}

export function currentRouter(): Router | null {
  return router
}
