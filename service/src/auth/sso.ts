// Single sign-on, the authorisation-code way: "login/" opens a state bound to a return origin
// taken from the configured client origins only; the sign-in page turns the state into a
// short-lived single-use code; "callback/" trades code and state for an access token.
import type { Database } from 'better-sqlite3'
import type { RouteModule } from '../app.js'
import { avatarPath } from '../game/media-paths.js'
import { iso } from '../db/time.js'
import { HttpError } from '../http/errors.js'
import { Reply, type RequestContext } from '../http/router.js'
import { asObject, requiredString } from '../http/validate.js'
import { ACCOUNT_CHOICES, signInErrorPage, signInPage } from './signin-page.js'
import { hashSecret, issueToken, randomSecret } from './tokens.js'

export const STATE_TTL_MS = 10 * 60_000
export const CODE_TTL_MS = 5 * 60_000
const MAX_REF = 100

/** Demo account of each choice on the sign-in page. */
const DEMO_NICKNAMES: Record<string, string> = { player: 'player', staff: 'moderator' }

const TEXT = {
  stateGone: 'Ссылка для входа устарела или уже использована. Вернитесь в приложение и начните вход заново.',
  badChoice: 'Выберите один из предложенных аккаунтов.',
  noDemo: 'Демо-аккаунт не найден. Сбросьте данные локального сервиса.',
  codeUnknown: 'Код авторизации недействителен.',
  codeUsed: 'Код авторизации уже использован.',
  codeExpired: 'Срок действия кода авторизации истёк. Войдите заново.',
  stateMismatch: 'Параметр state не совпадает с начатым входом.',
  refTooLong: `ref: не более ${MAX_REF} символов.`,
}

const PAGE_HEADERS = (origins: string[]) => ({
  'Cache-Control': 'no-store',
  'Referrer-Policy': 'no-referrer',
  'X-Frame-Options': 'DENY',
  'Content-Security-Policy': `default-src 'none'; style-src 'unsafe-inline'; form-action 'self' ${origins.join(' ')}; frame-ancestors 'none'; base-uri 'none'`,
})

interface StateRow {
  state: string
  return_origin: string
  ref: string | null
  created_ms: number
  used: number
}

export function returnOriginFor(requestOrigin: string | undefined, origins: string[]): string {
  if (requestOrigin && origins.includes(requestOrigin)) return requestOrigin
  return origins.find((o) => o.startsWith('http://') || o.startsWith('https://')) ?? origins[0]
}

function createNewAccount(db: Database, ref: string | null, nowMs: number): number {
  for (;;) {
    const nickname = `gamer_${1000 + Math.floor(Math.random() * 9000)}`
    const taken = db.prepare('SELECT 1 FROM users WHERE nickname = ?').get(nickname)
    if (taken) continue
    const { lastInsertRowid } = db
      .prepare(
        `INSERT INTO users (nickname, name, email, referral_code, referred_by, created_at)
         VALUES (?, 'Новый игрок', ?, ?, ?, ?)`,
      )
      .run(nickname, `${nickname}@vantor.local`, `REF${randomSecret(6).toUpperCase()}`, ref, iso(nowMs))
    const id = Number(lastInsertRowid)
    db.prepare('UPDATE users SET avatar = ? WHERE id = ?').run(avatarPath(id), id)
    return id
  }
}

export const ssoRoutes: RouteModule = (router, app) => {
  const { db, config } = app
  const now = () => config.now()

  const liveState = (state: string | null): StateRow | null => {
    if (!state) return null
    const row = db.prepare('SELECT * FROM sso_states WHERE state = ?').get(state) as StateRow | undefined
    if (!row || row.used || now() - row.created_ms > STATE_TTL_MS) return null
    return row
  }

  const page = (status: number, html: string) =>
    Reply.raw(status, html, 'text/html; charset=utf-8', PAGE_HEADERS(config.clientOrigins))

  router.get('/api/auth/sso/login/', (ctx: RequestContext) => {
    const ref = (ctx.query.get('ref') ?? '').trim()
    if (ref.length > MAX_REF) throw new HttpError(400, TEXT.refTooLong)
    const origin = returnOriginFor(ctx.req.headers.origin, config.clientOrigins)
    const state = randomSecret(24)
    const t = now()
    db.prepare('DELETE FROM sso_states WHERE created_ms < ?').run(t - 6 * STATE_TTL_MS)
    db.prepare('DELETE FROM sso_codes WHERE expires_ms < ?').run(t - 6 * CODE_TTL_MS)
    db.prepare('INSERT INTO sso_states (state, return_origin, ref, created_ms) VALUES (?, ?, ?, ?)').run(
      state,
      origin,
      ref || null,
      t,
    )
    const url = new URL('/sso/authorize', app.publicUrl)
    url.searchParams.set('state', state)
    url.searchParams.set('client_id', 'vantor-hub')
    return { authorize_url: url.toString() }
  })

  router.get('/sso/authorize', (ctx) => {
    const row = liveState(ctx.query.get('state'))
    if (!row) return page(400, signInErrorPage(TEXT.stateGone))
    return page(200, signInPage(row.state, row.return_origin))
  })

  router.post('/sso/authorize', async (ctx) => {
    const form = await ctx.form()
    const account = form.get('account') ?? ''
    const row = liveState(form.get('state'))
    if (!row) return page(400, signInErrorPage(TEXT.stateGone))
    if (!ACCOUNT_CHOICES.includes(account)) return page(400, signInErrorPage(TEXT.badChoice))

    const code = randomSecret()
    const issued = db.transaction((): boolean => {
      // One account choice per state: a second post of the same form finds the state used.
      if (db.prepare('UPDATE sso_states SET used = 1 WHERE state = ? AND used = 0').run(row.state).changes !== 1) return false
      let userId: number
      if (account === 'new') userId = createNewAccount(db, row.ref, now())
      else {
        const demo = db.prepare('SELECT id FROM users WHERE nickname = ?').get(DEMO_NICKNAMES[account]) as
          | { id: number }
          | undefined
        if (!demo) throw new HttpError(500, TEXT.noDemo)
        userId = demo.id
      }
      db.prepare('INSERT INTO sso_codes (code_hash, state, user_id, expires_ms) VALUES (?, ?, ?, ?)').run(
        hashSecret(code),
        row.state,
        userId,
        now() + CODE_TTL_MS,
      )
      return true
    })()
    if (!issued) return page(400, signInErrorPage(TEXT.stateGone))

    // The origin comes from the configured list (stored with the state), never from this request.
    const query = new URLSearchParams({ code, state: row.state }).toString()
    const location = `${row.return_origin}/auth/callback?${query}`
    return Reply.redirect(location)
  })

  router.post('/api/auth/sso/callback/', async (ctx) => {
    const body = asObject(await ctx.json())
    const code = requiredString(body, 'code', { max: 512, trim: false })
    const state = requiredString(body, 'state', { max: 512, trim: false })
    const token = db.transaction((): string => {
      const row = db.prepare('SELECT * FROM sso_codes WHERE code_hash = ?').get(hashSecret(code)) as
        | { state: string; user_id: number; expires_ms: number; used: number }
        | undefined
      if (!row) throw new HttpError(400, TEXT.codeUnknown)
      if (row.used) throw new HttpError(400, TEXT.codeUsed)
      if (now() > row.expires_ms) throw new HttpError(400, TEXT.codeExpired)
      if (row.state !== state) throw new HttpError(400, TEXT.stateMismatch)
      db.prepare('UPDATE sso_codes SET used = 1 WHERE code_hash = ?').run(hashSecret(code))
      return issueToken(db, row.user_id, now())
    })()
    return { access_token: token, token_type: 'Bearer' }
  })
}
