import type { SearchHit } from '../model/types'

const PROBE_ORIGIN = 'http://client.invalid'

/**
 * Where a hit leads. The service names a client route, but the address is only followed when it
 * is a path inside the client; anything else (another site, a script address, a protocol-relative
 * "//host") falls back to the game's own page.
 */
export function hitLink(hit: SearchHit): string {
  const url = hit.url
  if (typeof url === 'string' && url.startsWith('/') && !url.startsWith('//') && !url.includes('\\')) {
    try {
      const parsed = new URL(url, PROBE_ORIGIN)
      if (parsed.origin === PROBE_ORIGIN) return url
    } catch {
      // falls through to the game page
    }
  }
  return `/games/${encodeURIComponent(String(hit.id))}`
}
