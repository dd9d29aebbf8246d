// Who may call what. Every route carries its access level in its config: each root's plugin
// declares one level for all its routes (`routesAre`), and a route that differs names its own.
// The level is read from the route the router matched, so no spelling of a path (escaped
// letters, a full URL in the request line) reaches a handler without its check. A path that
// matches no route is judged by the root it lies under, so that a protected root refuses an
// unknown path the same way as a known one and its layout is not probed freely.
import type { Database } from 'better-sqlite3'
import type { FastifyInstance, FastifyRequest, RouteOptions } from 'fastify'
import { bearerToken, userForToken, type AuthUser } from './auth/tokens.js'
import { HttpError, TEXT } from './http/errors.js'

export type Access = 'public' | 'user' | 'social' | 'staff'

declare module 'fastify' {
  interface FastifyContextConfig {
    /** Who may call the route; set for every route, by its plugin or by itself. */
    access?: Access
  }
}

/** Declares the access of every route of this plugin's scope that does not name its own. */
export function routesAre(api: FastifyInstance, access: Access): void {
  api.addHook('onRoute', (route) => {
    route.config = { ...route.config, access: route.config?.access ?? access }
  })
}

export interface RouteEntry {
  method: string
  url: string
  access: Access | undefined
}

/**
 * Collects the routes as they are declared and refuses to start when one of them declares no
 * access: a route added without a declaration would otherwise be open by accident.
 */
export function routeTable(api: FastifyInstance): () => RouteEntry[] {
  const routes: RouteOptions[] = []
  // The root's hook runs before the plugins' own; the options object is the one they complete.
  api.addHook('onRoute', (route) => {
    routes.push(route)
  })
  const table = () =>
    routes.flatMap((r) => [r.method].flat().map((method) => ({ method, url: r.url, access: r.config?.access })))
  api.addHook('onReady', async () => {
    const open = table().filter((r) => r.access === undefined)
    if (open.length > 0) throw new Error(`routes without a declared access: ${open.map((r) => `${r.method} ${r.url}`).join(', ')}`)
  })
  return table
}

// Only for paths that match no route.
const ROOTS: readonly (readonly [string, Access])[] = [
  ['/api/account/', 'user'],
  ['/api/notifications/', 'user'],
  ['/api/support/', 'user'],
  ['/api/game/account/', 'user'],
  ['/api/chat/', 'social'],
  ['/api/admin/', 'staff'],
]

/** The path as the router reads it: without scheme and host, escapes decoded, in lower case. */
function routedPath(url: string): string {
  let path = url.split('?', 1)[0]
  const absolute = /^[a-z][a-z0-9+.-]*:\/\/[^/]*/i.exec(path)
  if (absolute) path = path.slice(absolute[0].length) || '/'
  try {
    path = decodeURIComponent(path)
  } catch {
    // A broken escape never routes; the raw text is judged as it is.
  }
  return path.replace(/\/{2,}/g, '/').toLowerCase()
}

export function accessForUnmatched(url: string): Access {
  const path = routedPath(url)
  for (const [prefix, access] of ROOTS) if (path.startsWith(prefix)) return access
  return 'public'
}

/** The access level of the request: its route's, or its root's when nothing matched. */
export function accessOf(request: FastifyRequest): Access {
  if (request.is404) return accessForUnmatched(request.url)
  // Every route declares one (checked at start-up); refusing is the safe reading all the same.
  return request.routeOptions.config.access ?? 'staff'
}

const UNAUTHORIZED_HEADERS = { 'WWW-Authenticate': 'Bearer realm="api"' }

/**
 * The user a request acts for. Public paths treat a missing or stale token as anonymous; the
 * others refuse it with the status their clients expect.
 */
export function authenticate(db: Database, access: Access, authorization: string | undefined): AuthUser | null {
  const token = bearerToken(authorization)
  const user = token ? userForToken(db, token) : null
  if (access === 'public' || user) {
    if (access === 'staff' && user && !user.is_staff) throw new HttpError(403, TEXT.forbidden)
    return user
  }
  const detail = token === undefined ? TEXT.noCredentials : TEXT.badToken
  if (access === 'social') throw new HttpError(403, detail)
  throw new HttpError(401, detail, {}, UNAUTHORIZED_HEADERS)
}
