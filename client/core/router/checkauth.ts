import { parseQuery, type RouteLocationNormalized, type RouteLocationRaw } from 'vue-router'
import { connection, retryNow } from '../connection/connection'
import { useAuthStore } from '../stores/auth'
import { afterSignInPath, DASHBOARD_PATH, SIGN_IN_PATH } from '../session/returnUrl'
import { storedUser, verifySession, type Verification } from '../session/verify'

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

/**
 * During an outage a navigation does not wait for a check that would only fail again (or hang until
 * its time-out): it goes on with the stored record, and asks the connection watch to check now.
 */
async function verification(): Promise<Verification> {
  if (connection.online) return verifySession()
  void retryNow()
  useAuthStore().setAuthenticated(true)
  return { verdict: connection.outage ?? 'unreachable', user: storedUser() }
}

/**
 * Verifies the session with the service on every guarded navigation and decides where it may go.
 * Only a refused session sends the user to the sign-in page; when the service cannot be reached
 * or fails, the stored record decides, staff rules included.
 */
export async function checkauth(target: GuardTarget): Promise<GuardResult> {
  const auth = useAuthStore()
  if (!auth.accessToken) return isEntryPath(target.path) ? true : toSignIn(target)

  const { verdict, user } = await verification()
  // A sign-in or sign-out during the check: decide again for the session there is now.
  if (verdict === 'superseded') return checkauth(target)
  if (verdict === 'refused' || verdict === 'signedOut') return isEntryPath(target.path) ? true : toSignIn(target)

  if (target.path.startsWith('/user/admin') && user?.is_staff !== true) {
    return { path: DASHBOARD_PATH, replace: true }
  }
  if (target.path.startsWith(SIGN_IN_PATH)) {
    return replaceWith(afterSignInPath(target.query.returnUrl))
  }
  return true
}
