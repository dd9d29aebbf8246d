// Which payment form addresses the client opens. The address comes from the service's answer, so a
// wrong or hostile one must not reach the desktop's browser: only https, or the local service's own
// form on this machine while developing against it.

const LOOPBACK = new Set(['127.0.0.1', 'localhost', '[::1]'])

export function paymentAddress(value: unknown, serviceUrl: string): string | null {
  if (typeof value !== 'string') return null
  let url: URL
  try {
    url = new URL(value)
  } catch {
    return null
  }
  if (url.username || url.password) return null
  if (url.protocol === 'https:') return url.href
  let service: URL
  try {
    service = new URL(serviceUrl)
  } catch {
    return null
  }
  const ownLocalForm = url.protocol === 'http:' && url.origin === service.origin && LOOPBACK.has(url.hostname) && url.pathname.startsWith('/pay/')
  return ownLocalForm ? url.href : null
}
