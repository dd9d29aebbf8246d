import type { RouteLocationNormalized } from 'vue-router'

export type GuardName = 'checkauth'

declare module 'vue-router' {
  interface RouteMeta {
    /** Guards this route names; a route is guarded when it or a route it is nested in names one. */
    guards?: GuardName[]
    /** "none" for the pages shown without the default layout. */
    layout?: 'default' | 'none'
    /** The title a placeholder page shows. */
    title?: string
  }
}

/** Runs once per navigation however many matched routes name the guard. */
export function needsGuard(to: RouteLocationNormalized, guard: GuardName): boolean {
  return to.matched.some((record) => record.meta.guards?.includes(guard))
}
