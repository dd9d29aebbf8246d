// The service's own state for staff: the scheduled jobs' last logs, which integrations have their
// settings, and the outbound proxy's last health check. A secret's value never leaves this module:
// an answer says only whether it is set.
import { statSync } from 'node:fs'
import type { Database } from 'better-sqlite3'
import type { App } from '../app.js'
import { prepared } from '../db/statements.js'

function settings(db: Database): Map<string, string> {
  const rows = prepared(db, 'SELECT name, value FROM service_settings').all() as { name: string; value: string }[]
  return new Map(rows.filter((r) => r.value.trim() !== '').map((r) => [r.name, r.value]))
}

export function cronRuns(db: Database) {
  const rows = prepared(db, 'SELECT job, last_modified, last_log, size, tail FROM job_runs ORDER BY job').all() as {
    job: string
    last_modified: string | null
    last_log: string | null
    size: number
    tail: string
  }[]
  return {
    jobs: rows.map((r) => ({ ...r, tail: JSON.parse(r.tail) as string[] })),
    logs_dir: settings(db).get('LOGS_DIR') ?? '',
  }
}

const PREVIEW_LENGTH = 40

/**
 * The beginning of a proxy address with any user name and password in it replaced by "***", so
 * that the preview can be shown and logged anywhere.
 */
export function proxyPreview(address: string): string {
  const masked = address.trim().replace(/^([a-z][a-z0-9+.-]*:\/\/)?[^@/\s]*@/i, (_m, scheme: string | undefined) => `${scheme ?? ''}***@`)
  return masked.length > PREVIEW_LENGTH ? `${masked.slice(0, PREVIEW_LENGTH)}…` : masked
}

function fileState(path: string | undefined): { exists: boolean; mtime: string | null } {
  if (!path) return { exists: false, mtime: null }
  try {
    return { exists: true, mtime: statSync(path).mtime.toISOString() }
  } catch {
    return { exists: false, mtime: null }
  }
}

export function tokensStatus(app: App) {
  const s = settings(app.db)
  const set = (name: string) => s.has(name)
  const tokenFile = s.get('XBOX_TOKEN_FILE') ?? null
  const token = fileState(tokenFile ?? undefined)
  const webOrigin = app.config.clientOrigins.find((o) => o.startsWith('http')) ?? null
  const proxy = s.get('OUTBOUND_PROXY')
  return {
    steam: { configured: set('STEAM_API_KEY') },
    xbox: {
      client_id_set: set('XBOX_CLIENT_ID'),
      client_secret_set: set('XBOX_CLIENT_SECRET'),
      token_file: tokenFile,
      token_file_exists: token.exists,
      token_file_mtime: token.mtime,
    },
    psn: { token_set: set('PSN_API_TOKEN') },
    igdb: { client_id_set: set('IGDB_CLIENT_ID'), access_token_set: set('IGDB_ACCESS_TOKEN') },
    deepl: { configured: set('DEEPL_AUTH_KEY') },
    s3: { access_key_set: set('AWS_ACCESS_KEY_ID'), endpoint: s.get('AWS_S3_ENDPOINT_URL') ?? null },
    // The stand-in is its own sign-on site.
    sso: {
      base_url: `${app.publicUrl}/api/auth/sso/`,
      client_id_set: set('SSO_CLIENT_ID'),
      callback_url: webOrigin ? `${webOrigin}/auth/callback` : null,
    },
    admin_station: { url: s.get('ADMIN_STATION_URL') ?? null, service_key_set: set('ADMIN_SERVICE_KEY') },
    outbound_proxy: { set: proxy !== undefined, value_preview: proxy ? proxyPreview(proxy) : null },
  }
}

export function proxyStatus(db: Database) {
  const s = settings(db)
  if (!s.has('OUTBOUND_PROXY')) return { configured: false, error: null, status: null }
  let last: { status?: unknown; error?: unknown } = {}
  try {
    last = JSON.parse(s.get('OUTBOUND_STATUS') ?? '{}') as typeof last
  } catch {
    last = { error: 'нечитаемый результат проверки' }
  }
  return {
    configured: true,
    error: typeof last.error === 'string' && last.error !== '' ? last.error : null,
    status: typeof last.status === 'string' ? last.status : null,
  }
}
