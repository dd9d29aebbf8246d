// A real service on random loopback ports with its own data folder, started from the seeded
// template, plus small HTTP helpers and the real sign-on round trip.
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { inject } from 'vitest'
import { DEFAULT_ORIGINS, type ServiceConfig } from '../../src/config.js'
import { DB_FILE } from '../../src/db/open.js'
import { silentLogger } from '../../src/log.js'
import { startService, type RunningService } from '../../src/server.js'

export interface TestService extends RunningService {
  base: string
  dataDir: string
  /** Moves the service's clock forward. */
  advanceClock(ms: number): void
  stop(): Promise<void>
}

export async function startTestService(overrides: Partial<ServiceConfig> = {}): Promise<TestService> {
  const dataDir = mkdtempSync(path.join(tmpdir(), 'vantor-service-test-'))
  copyFileSync(inject('templateDb'), path.join(dataDir, DB_FILE))
  let offset = 0
  const config: ServiceConfig = {
    host: '127.0.0.1',
    port: 0,
    webPort: 0,
    dataDir,
    clientDir: null,
    seed: 1,
    reset: false,
    clientOrigins: DEFAULT_ORIGINS,
    logRequests: false,
    now: () => Date.now() + offset,
    ...overrides,
  }
  const service = await startService(config, { logger: silentLogger })
  return {
    ...service,
    base: service.apiUrl,
    dataDir,
    advanceClock: (ms) => (offset += ms),
    stop: async () => {
      await service.close()
      rmSync(dataDir, { recursive: true, force: true })
    },
  }
}

export interface ApiAnswer {
  status: number
  headers: Headers
  body: any
}

export interface CallOptions {
  method?: string
  token?: string
  /** A value to send as JSON, or a string sent as it is. */
  body?: unknown
  headers?: Record<string, string>
}

export async function call(base: string, path: string, opts: CallOptions = {}): Promise<ApiAnswer> {
  const headers: Record<string, string> = { ...opts.headers }
  if (opts.token) headers.Authorization = `Bearer ${opts.token}`
  let body: string | undefined
  if (opts.body !== undefined) {
    headers['Content-Type'] ??= 'application/json'
    body = typeof opts.body === 'string' ? opts.body : JSON.stringify(opts.body)
  }
  const res = await fetch(base + path, { method: opts.method ?? 'GET', headers, body, redirect: 'manual' })
  const text = await res.text()
  let parsed: unknown = text
  try {
    parsed = JSON.parse(text)
  } catch {
    // not JSON: keep the text
  }
  return { status: res.status, headers: res.headers, body: parsed }
}

export interface SignOnStep {
  authorizeUrl: URL
  state: string
}

export async function beginSignOn(base: string, opts: { origin?: string; ref?: string } = {}): Promise<SignOnStep> {
  const query = opts.ref === undefined ? '' : `?ref=${encodeURIComponent(opts.ref)}`
  const res = await call(base, `/api/auth/sso/login/${query}`, { headers: opts.origin ? { Origin: opts.origin } : {} })
  if (res.status !== 200) throw new Error(`login/ answered ${res.status}: ${JSON.stringify(res.body)}`)
  const authorizeUrl = new URL(res.body.authorize_url)
  return { authorizeUrl, state: authorizeUrl.searchParams.get('state')! }
}

/** Opens the sign-in page as a browser would; answers the cookie it hands out, if any. */
export async function openSignInPage(base: string, state: string): Promise<{ status: number; cookie: string | null }> {
  const res = await fetch(`${base}/sso/authorize?state=${encodeURIComponent(state)}`, { redirect: 'manual' })
  await res.text()
  return { status: res.status, cookie: res.headers.get('set-cookie')?.split(';', 1)[0] ?? null }
}

/**
 * Posts the sign-in page's form as a browser would: from the page, with the cookie its view
 * handed out (opened first unless a cookie is given); answers the status and the Location.
 */
export async function chooseAccount(base: string, state: string, account: string, cookie?: string | null) {
  const jar = cookie === undefined ? (await openSignInPage(base, state)).cookie : cookie
  const res = await fetch(`${base}/sso/authorize`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded', ...(jar ? { Cookie: jar } : {}) },
    body: new URLSearchParams({ state, account }).toString(),
    redirect: 'manual',
  })
  return { status: res.status, location: res.headers.get('location'), html: await res.text() }
}

export async function signIn(base: string, account = 'player', opts: { origin?: string; ref?: string } = {}): Promise<string> {
  const { state } = await beginSignOn(base, opts)
  const { location } = await chooseAccount(base, state, account)
  const back = new URL(location!)
  const res = await call(base, '/api/auth/sso/callback/', {
    method: 'POST',
    body: { code: back.searchParams.get('code'), state: back.searchParams.get('state') },
  })
  if (res.status !== 200) throw new Error(`callback/ answered ${res.status}: ${JSON.stringify(res.body)}`)
  return res.body.access_token
}
