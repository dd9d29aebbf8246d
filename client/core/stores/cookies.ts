import type { CookieOptions } from '../configs'

export function readCookie(name: string, doc: Document = document): string | null {
  const prefix = `${encodeURIComponent(name)}=`
  for (const part of doc.cookie.split(';')) {
    const entry = part.trim()
    if (entry.startsWith(prefix)) return decodeURIComponent(entry.slice(prefix.length))
  }
  return null
}

/** Writes a session cookie (no expiry) unless the options give a lifetime. */
export function writeCookie(name: string, value: string, options: CookieOptions = {}, doc: Document = document): void {
  let cookie = `${encodeURIComponent(name)}=${encodeURIComponent(value)}; path=${options.path ?? '/'}`
  if (options.domain) cookie += `; domain=${options.domain}`
  if (typeof options.maxAge === 'number') cookie += `; max-age=${options.maxAge}`
  if (options.sameSite) cookie += `; samesite=${options.sameSite}`
  if (options.secure) cookie += '; secure'
  doc.cookie = cookie
}

export function removeCookie(name: string, options: CookieOptions = {}, doc: Document = document): void {
  writeCookie(name, '', { ...options, maxAge: 0 }, doc)
}
