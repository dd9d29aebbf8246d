// The anonymous visitor's wait-list identity: a random id in a cookie of the service's own.
// The landing page calls from another site (the desktop shell's app pages; a web client on
// another host), so the cookie must travel on cross-site requests, which takes SameSite=None.
// Browsers accept SameSite=None only together with Secure, and the shell's web view drops a
// Secure cookie sent over plain HTTP without a word, so without TLS (the local service) the two
// get different ones: the app's pages SameSite=None alone, web pages Lax, which serves a web
// client on the same host. The web view's default cookie policy takes the cookie as it is.
import { randomUUID } from 'node:crypto'

export const WAITER_COOKIE = 'vantor_waiter'
const ONE_YEAR_S = 365 * 24 * 3600
const ID_PATTERN = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/

/** The visitor id from a Cookie header; anything not shaped like an id the service gave is ignored. */
export function waiterIdOf(cookieHeader: string | undefined): string | null {
  if (!cookieHeader) return null
  for (const part of cookieHeader.split(';')) {
    const eq = part.indexOf('=')
    if (eq < 0 || part.slice(0, eq).trim() !== WAITER_COOKIE) continue
    const value = part.slice(eq + 1).trim()
    if (ID_PATTERN.test(value)) return value
  }
  return null
}

export function newWaiterId(): string {
  return randomUUID()
}

export interface CookieContext {
  /** The request came over TLS. */
  secure: boolean
  /** The Origin header, if any. */
  origin: string | undefined
}

function sameSite({ secure, origin }: CookieContext): string {
  if (secure) return 'Secure; SameSite=None'
  const fromWebPage = !origin || /^https?:\/\//i.test(origin)
  return fromWebPage ? 'SameSite=Lax' : 'SameSite=None'
}

export function waiterCookie(id: string, context: CookieContext): string {
  return `${WAITER_COOKIE}=${id}; Path=/api/ecosystem/; Max-Age=${ONE_YEAR_S}; HttpOnly; ${sameSite(context)}`
}
