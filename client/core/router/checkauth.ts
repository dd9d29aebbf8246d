import { parseQuery, type RouteLocationNormalized, type RouteLocationRaw } from 'vue-router'
import { checkSession } from '../api/useAccountApi'
import { useAuthStore } from '../stores/auth'
import { endSession } from '../stores/session'
import { useUserStore, type UserRecord } from '../stores/user'
import { afterSignInPath, DASHBOARD_PATH, SIGN_IN_PATH } from '../session/returnUrl'

export type GuardTarget = Pick<RouteLocationNormalized, 'path' | 'fullPath' | 'query'>
export type GuardResult = true | RouteLocationRaw

function isEntryPath(path: string): boolean {
  return path.startsWith(SIGN_IN_PATH) || path.startsWith('/auth/')
}

/** A full client path as a location that replaces the current navigation. */
function replaceWith(fullPath: string): RouteLocationRaw {
  const url = new URL(fullPath, 'http://client.invalid')
  return { path: url.pathname, query: parseQuery(url.search.slice(1)), hash: url.hash, replace: true }
}

function toSignIn(target: GuardTarget): GuardResult {
  return { path: SIGN_IN_PATH, query: { returnUrl: target.fullPath }, replace: true }
}

/** Verifies the session with the service on every guarded navigation and decides where it may go. */
export async function checkauth(target: GuardTarget): Promise<GuardResult> {
  const auth = useAuthStore()
  if (!auth.accessToken) return isEntryPath(target.path) ? true : toSignIn(target)

  const session = await checkSession<UserRecord>()
  if (!session.isAuthenticated) {
    endSession()
    return isEntryPath(target.path) ? true : toSignIn(target)
  }

  auth.setAuthenticated(true)
  // The record was fetched anyway: keep the stored copy current for the pages of this navigation.
  if (session.data && typeof session.data === 'object') useUserStore().setUser(session.data)

  if (target.path.startsWith('/user/admin') && session.data?.is_staff !== true) {
    return { path: DASHBOARD_PATH, replace: true }
  }
  if (target.path.startsWith(SIGN_IN_PATH)) {
    return replaceWith(afterSignInPath(target.query.returnUrl))
  }
  return true
}
