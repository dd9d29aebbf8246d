import type { RouteLocationNormalized } from 'vue-router'

/** A route as the router's hooks see it, by name and parameters alone. */
export const routeAt = (name: string, params: Record<string, string | string[]> = {}) => ({ name, params }) as unknown as RouteLocationNormalized
