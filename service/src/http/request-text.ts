// What the service accepts as text: query strings where a repeated key stays visible (so that a
// schema refuses it instead of one copy silently winning), and JSON bodies that are valid UTF-8
// without lone surrogates or NUL characters, which SQLite would otherwise store as garbage.
import { fieldError, HttpError, TEXT } from './errors.js'

export function parseQuery(raw: string): Record<string, string | string[]> {
  const query: Record<string, string | string[]> = Object.create(null)
  for (const [key, value] of new URLSearchParams(raw)) {
    // An empty value reads as absent, as page links with unset filters send them.
    if (value === '') continue
    const seen = query[key]
    if (seen === undefined) query[key] = value
    else query[key] = Array.isArray(seen) ? [...seen, value] : [seen, value]
  }
  return query
}

const utf8 = new TextDecoder('utf-8', { fatal: true })

export function decodeUtf8(raw: Buffer): string {
  try {
    return utf8.decode(raw)
  } catch {
    throw new HttpError(400, TEXT.badEncoding)
  }
}

const clean = (s: string) => (s as unknown as { isWellFormed(): boolean }).isWellFormed() && !s.includes('\0')

/** The path of the first string (or key) that SQLite must not see, or null. */
function badStringAt(value: unknown, at: string): string | null {
  if (typeof value === 'string') return clean(value) ? null : at || 'body'
  if (value === null || typeof value !== 'object') return null
  for (const [key, item] of Object.entries(value)) {
    const here = at ? `${at}.${key}` : key
    if (!clean(key)) return here
    const bad = badStringAt(item, here)
    if (bad !== null) return bad
  }
  return null
}

/** The parsed JSON body; an empty body is undefined, so its fields read as missing. */
export function parseJsonBody(raw: Buffer): unknown {
  const source = decodeUtf8(raw)
  if (source.trim() === '') return undefined
  let value: unknown
  try {
    value = JSON.parse(source)
  } catch {
    throw new HttpError(400, TEXT.badJson)
  }
  const bad = badStringAt(value, '')
  if (bad !== null) throw fieldError(bad, TEXT.badChars)
  return value
}

/** Form posts of the sign-in page. */
export function parseFormBody(raw: Buffer): Record<string, string> {
  const form: Record<string, string> = Object.create(null)
  for (const [key, value] of new URLSearchParams(decodeUtf8(raw))) {
    if (!clean(key) || !clean(value)) throw fieldError(key, TEXT.badChars)
    form[key] ??= value
  }
  return form
}
