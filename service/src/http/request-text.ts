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

/** Nesting deeper than any call of the service takes; deeper bodies are refused, not walked. */
export const MAX_JSON_DEPTH = 32

/**
 * What is wrong with a parsed JSON value, if anything: nesting deeper than MAX_JSON_DEPTH, or a
 * string (or key) that SQLite must not see, named by its path. The walk keeps its own stack, so
 * no body can exhaust the call stack.
 */
export function jsonFault(value: unknown): { tooDeep: true } | { badAt: string } | null {
  const pending: [unknown, string, number][] = [[value, '', 0]]
  for (let next = pending.pop(); next !== undefined; next = pending.pop()) {
    const [item, at, depth] = next
    if (typeof item === 'string') {
      if (!clean(item)) return { badAt: at || 'body' }
      continue
    }
    if (item === null || typeof item !== 'object') continue
    if (depth >= MAX_JSON_DEPTH) return { tooDeep: true }
    // Pushed in reverse, so the first bad field in reading order is the one named.
    const entries = Object.entries(item)
    for (let i = entries.length - 1; i >= 0; i--) {
      const [key, child] = entries[i]
      const here = at ? `${at}.${key}` : key
      if (!clean(key)) return { badAt: here }
      pending.push([child, here, depth + 1])
    }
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
  const fault = jsonFault(value)
  if (fault && 'tooDeep' in fault) throw new HttpError(400, TEXT.tooDeep)
  if (fault) throw fieldError(fault.badAt, TEXT.badChars)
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
