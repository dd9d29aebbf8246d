// Build-time settings of the client, read from the environment. Every value has a default that
// points at the local service, so a plain build works out of the box.

export interface ClientSettings {
  apiBase: string
  cdnUrl: string
  fakeUrl: string
  frontUrl: string
  infoUrl: string
  siteUrl: string
  ssoProfileUrl: string
  vapidPublicKey: string
  persistedStorage: 'cookies' | 'localStorage' | 'sessionStorage'
  persistedDebug: boolean
  metricaId: string
  adBlockId: string
  supportEmail: string
}

function read(env: NodeJS.ProcessEnv, key: string, fallback: string): string {
  const value = env[key]
  return value === undefined ? fallback : value.trim()
}

function withoutTrailingSlash(url: string): string {
  return url.replace(/\/+$/, '')
}

export function readSettings(env: NodeJS.ProcessEnv = process.env): ClientSettings {
  const apiBase = withoutTrailingSlash(read(env, 'VANTOR_API_BASE', 'http://127.0.0.1:8765'))
  const storage = read(env, 'VANTOR_PERSISTED_STORAGE', 'cookies')
  if (!['cookies', 'localStorage', 'sessionStorage'].includes(storage)) {
    throw new Error(`VANTOR_PERSISTED_STORAGE must be cookies, localStorage or sessionStorage, not "${storage}"`)
  }
  return {
    apiBase,
    cdnUrl: read(env, 'VANTOR_CDN_URL', apiBase ? `${apiBase}/` : ''),
    fakeUrl: read(env, 'VANTOR_FAKE_URL', apiBase ? `${apiBase}/` : ''),
    frontUrl: withoutTrailingSlash(read(env, 'VANTOR_FRONT_URL', 'http://127.0.0.1:8766')),
    infoUrl: withoutTrailingSlash(read(env, 'VANTOR_INFO_URL', 'http://127.0.0.1:8766')),
    siteUrl: withoutTrailingSlash(read(env, 'VANTOR_SITE_URL', 'http://127.0.0.1:8766')),
    ssoProfileUrl: read(env, 'VANTOR_SSO_PROFILE_URL', ''),
    vapidPublicKey: read(env, 'VANTOR_VAPID_PUBLIC_KEY', ''),
    persistedStorage: storage as ClientSettings['persistedStorage'],
    persistedDebug: read(env, 'VANTOR_PERSISTED_DEBUG', 'false') === 'true',
    metricaId: read(env, 'VANTOR_METRICA_ID', ''),
    adBlockId: read(env, 'VANTOR_AD_BLOCK_ID', ''),
    supportEmail: read(env, 'VANTOR_SUPPORT_EMAIL', 'support@vantor.example'),
  }
}
