// The anonymous visitor's wait-list identity: a random id in a cookie of the service's own.
// The landing page calls from another origin (the desktop shell's app pages, a web client on
// another port or host), so the cookie must travel on cross-site requests: SameSite=None, which
// browsers accept only together with Secure. Browsers take Secure cookies from loopback over
// plain HTTP as well, so the local service can set it without TLS.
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

export function waiterCookie(id: string): string {
  return `${WAITER_COOKIE}=${id}; Path=/api/ecosystem/; Max-Age=${ONE_YEAR_S}; HttpOnly; Secure; SameSite=None`
}
