import { getApiUrl } from './roots'

export const NOTIFICATION_SOCKET_PATH = '/ws/notifications/'
export const CHAT_SOCKET_PATH = '/ws/chat/'

interface PageLocation {
  protocol: string
  host: string
}

/**
 * The WebSocket address for a socket path (with any query already appended), or null when the
 * service address is unknown: the caller then decides whether to fall back to the page's origin.
 */
export function buildSocketUrl(pathWithQuery: string): string | null {
  const server = getApiUrl().replace(/\/$/, '')
  if (server === '') return null
  return `${server.replace(/^http/, 'ws')}${pathWithQuery}`
}

/** Same as {@link buildSocketUrl}, but an unknown service address falls back to the page's own origin. */
export function buildSocketUrlOrOrigin(pathWithQuery: string, location: PageLocation | undefined = globalThis.location): string {
  const direct = buildSocketUrl(pathWithQuery)
  if (direct !== null) return direct
  const scheme = location?.protocol === 'https:' ? 'wss:' : 'ws:'
  return `${scheme}//${location?.host ?? ''}${pathWithQuery}`
}

export function notificationSocketUrl(accessToken: string): string | null {
  return buildSocketUrl(`${NOTIFICATION_SOCKET_PATH}?token=${encodeURIComponent(accessToken)}`)
}
