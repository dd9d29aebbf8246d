// Who may call what, decided by the root a path lies under, before any routing: a protected
// root refuses an unknown path the same way as a known one, so its layout is not probed freely.
import type { Database } from 'better-sqlite3'
import { bearerToken, userForToken, type AuthUser } from './auth/tokens.js'
import { HttpError, TEXT } from './http/errors.js'

export type Access = 'public' | 'user' | 'social' | 'staff'

const ROOTS: readonly (readonly [string, Access])[] = [
  ['/api/account/', 'user'],
  ['/api/notifications/', 'user'],
  ['/api/support/', 'user'],
  ['/api/game/account/', 'user'],
  // The social root answers 403 rather than 401: its clients send the user to sign in on 403.
  ['/api/chat/', 'social'],
  ['/api/admin/', 'staff'],
]

export function accessFor(path: string): Access {
  for (const [prefix, access] of ROOTS) if (path.startsWith(prefix)) return access
  return 'public'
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
