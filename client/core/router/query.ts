import type { LocationQuery, LocationQueryRaw } from 'vue-router'

/**
 * Query strings with every reserved character encoded, so a return address reads
 * "returnUrl=%2Fuser%2Flibrary" and survives being passed through other addresses.
 */
export function stringifyQuery(query: LocationQueryRaw | LocationQuery | undefined): string {
  if (!query) return ''
  const parts: string[] = []
  for (const [key, raw] of Object.entries(query)) {
    const values = Array.isArray(raw) ? raw : [raw]
    for (const value of values) {
      if (value === undefined) continue
      parts.push(value === null ? encodeURIComponent(key) : `${encodeURIComponent(key)}=${encodeURIComponent(String(value))}`)
    }
  }
  return parts.join('&')
}
