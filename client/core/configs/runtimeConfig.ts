// The page shell writes the public runtime configuration into globals before the client starts.
// They are read only here, and defensively: a broken or missing shell must degrade the client to
// relative addresses, never stop it from starting.

export type PersistedStorage = 'cookies' | 'localStorage' | 'sessionStorage'

export interface CookieOptions {
  path?: string
  domain?: string
  maxAge?: number
  sameSite?: 'lax' | 'strict' | 'none'
  secure?: boolean
}

export interface PersistedStateConfig {
  storage: PersistedStorage
  debug: boolean
  cookieOptions: CookieOptions
}

export interface PublicRuntimeConfig {
  apiBase: string
  cdnUrl: string
  fakeUrl: string
  frontUrl: string
  infoUrl: string
  ssoProfileUrl: string
  vapidPublicKey: string
  metricaId: string
  /** The advertising network's block on the start page; empty shows none. */
  adBlockId: string
  supportEmail: string
  persistedState: PersistedStateConfig
}

export interface SiteConfig {
  name: string
  description: string
  defaultLocale: string
  env: string
  url: string
}

const SITE_DEFAULTS: SiteConfig = {
  name: 'Вантор',
  description: 'Твой приватный уголок Геймера и публичные сообщества',
  defaultLocale: 'ru',
  env: 'production',
  url: '',
}

type Globals = {
  __VANTOR_CONFIG__?: unknown
  __VANTOR_SITE__?: unknown
  __VANTOR_BUILD__?: unknown
}

function record(value: unknown): Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {}
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : ''
}

function readGlobal(name: keyof Globals): Record<string, unknown> {
  try {
    return record((globalThis as Globals)[name])
  } catch {
    return {}
  }
}

function persistedStateOf(value: unknown): PersistedStateConfig {
  const raw = record(value)
  const storage = raw.storage
  return {
    storage: storage === 'localStorage' || storage === 'sessionStorage' ? storage : 'cookies',
    debug: raw.debug === true,
    cookieOptions: record(raw.cookieOptions) as CookieOptions,
  }
}

function runtimeConfigFrom(pub: Record<string, unknown>): PublicRuntimeConfig {
  return {
    apiBase: text(pub.apiBase),
    cdnUrl: text(pub.cdnUrl),
    fakeUrl: text(pub.fakeUrl),
    frontUrl: text(pub.frontUrl),
    infoUrl: text(pub.infoUrl),
    ssoProfileUrl: text(pub.ssoProfileUrl),
    vapidPublicKey: text(pub.vapidPublicKey),
    metricaId: text(pub.metricaId),
    adBlockId: text(pub.adBlockId),
    supportEmail: text(pub.supportEmail),
    persistedState: persistedStateOf(pub.persistedState),
  }
}

/** The `public` section of the page shell's configuration; missing keys read as empty text. */
export function readRuntimeConfig(): PublicRuntimeConfig {
  try {
    return runtimeConfigFrom(record(readGlobal('__VANTOR_CONFIG__').public))
  } catch {
    // A configuration object with throwing accessors counts as no configuration at all.
    return runtimeConfigFrom({})
  }
}

export function readSiteConfig(): SiteConfig {
  let raw: Record<string, unknown>
  try {
    raw = { ...readGlobal('__VANTOR_SITE__') }
  } catch {
    raw = {}
  }
  return {
    name: text(raw.name) || SITE_DEFAULTS.name,
    description: text(raw.description) || SITE_DEFAULTS.description,
    defaultLocale: text(raw.defaultLocale) || SITE_DEFAULTS.defaultLocale,
    env: text(raw.env) || SITE_DEFAULTS.env,
    url: text(raw.url),
  }
}

export interface BuildInfo {
  id: string
  timestamp: number
}

export function readBuildInfo(): BuildInfo {
  const raw = readGlobal('__VANTOR_BUILD__')
  return { id: text(raw.id), timestamp: typeof raw.timestamp === 'number' ? raw.timestamp : 0 }
}
