import { readRuntimeConfig } from './runtimeConfig'

export const CLIENT_VERSION = '1.0.18'

export interface ServiceRoots {
  baseUrl: string
  ssoUrl: string
  serverUrl: string
  adminUrl: string
  cdnUrl: string
  fakeUrl: string
  frontUrl: string
  infoUrl: string
  version: string
}

/**
 * The service roots, derived from the runtime configuration on every call: nothing is cached, so
 * callers always see the configuration of the page they run in.
 */
export function serviceRoots(): ServiceRoots {
  const config = readRuntimeConfig()
  const base = config.apiBase
  return {
    baseUrl: `${base}/api/account/`,
    ssoUrl: `${base}/api/auth/sso/`,
    serverUrl: base,
    adminUrl: `${base}/api/admin/`,
    cdnUrl: config.cdnUrl,
    fakeUrl: config.fakeUrl,
    frontUrl: config.frontUrl,
    infoUrl: config.infoUrl,
    version: CLIENT_VERSION,
  }
}

export function getApiUrl(): string {
  return serviceRoots().serverUrl
}
