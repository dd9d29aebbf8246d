// Single sign-on, the authorisation-code way: "login/" opens a state bound to a return origin
// taken from the configured client origins only; the sign-in page turns the state into a
// short-lived single-use code; "callback/" trades code and state for an access token.
//
// A state belongs to the browser that first opens its sign-in page: that view sets a cookie
// whose hash is kept with the state, and only a post carrying it picks an account. Another site
// cannot post the form for a visitor (the cookie is SameSite=Lax and stays home on cross-site
// posts), and a state opened elsewhere is refused, so nobody can finish a sign-in in someone
// else's browser. The binding is made by the page rather than by "login/": the desktop window
// calls "login/" from its app origin, a cross-site call whose cookies the window does not keep,
// while the page itself is a top-level visit in the same window in every client.
import type { Database } from 'better-sqlite3'
import type { FastifyReply, FastifyRequest } from 'fastify'
import type { RoutePlugin } from '../app.js'
import { avatarPath } from '../game/media-paths.js'
import { iso } from '../db/time.js'
import { HttpError } from '../http/errors.js'
import { parseFormBody } from '../http/request-text.js'
import { exact, object } from '../http/schemas.js'
import { ACCOUNT_CHOICES, signInErrorPage, signInPage } from './signin-page.js'
import { hashSecret, issueToken, randomSecret } from './tokens.js'
import { routesAre } from '../access.js'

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
  otherBrowser: 'Этот вход начат в другом окне или браузере. Вернитесь в приложение и начните вход заново.',
  refTooLong: `ref: не более ${MAX_REF} символов.`,
}

const PAGE_HEADERS = (origins: string[]) => ({
  'Cache-Control': 'no-store',
  // Same-origin rather than none: a form post under no-referrer says "Origin: null", which the
  // service refuses like any foreign origin; other sites still learn nothing of the address.
  'Referrer-Policy': 'same-origin',
  'X-Frame-Options': 'DENY',
  'Content-Security-Policy': `default-src 'none'; style-src 'unsafe-inline'; form-action 'self' ${origins.join(' ')}; frame-ancestors 'none'; base-uri 'none'`,
})

interface StateRow {
  state: string
  return_origin: string
  ref: string | null
  created_ms: number
  used: number
  browser_hash: string | null
}

/** One cookie per state, so that two sign-ins started side by side do not undo each other. */
const browserCookieName = (state: string) => `vantor_sso_${hashSecret(state).slice(0, 16)}`

function cookieValue(header: string | undefined, name: string): string | null {
  for (const part of (header ?? '').split(';')) {
    const eq = part.indexOf('=')
    if (eq > 0 && part.slice(0, eq).trim() === name) return part.slice(eq + 1).trim()
  }
  return null
}

export function returnOriginFor(requestOrigin: string | undefined, origins: string[]): string {
  if (requestOrigin && origins.includes(requestOrigin)) return requestOrigin
  return origins.find((o) => o.startsWith('http://') || o.startsWith('https://')) ?? origins[0]
}

/**
 * Storage of the sign-on: states, codes and the accounts "Новый аккаунт" makes. Names of new
 * accounts are numbered one after the other, so a free one is found with one query however
 * many there are.
 */
class SsoRepository {
  readonly state
  readonly dropStates
  readonly dropCodes
  readonly insertState
  readonly useState
  readonly claimState
  readonly demo
  readonly insertCode
  readonly code
  readonly useCode
  private readonly lastGamer
  private readonly insertUser
  private readonly setAvatar

  constructor(db: Database) {
    this.state = db.prepare('SELECT * FROM sso_states WHERE state = ?')
    this.dropStates = db.prepare('DELETE FROM sso_states WHERE created_ms < ?')
    this.dropCodes = db.prepare('DELETE FROM sso_codes WHERE expires_ms < ?')
    this.insertState = db.prepare('INSERT INTO sso_states (state, return_origin, ref, created_ms) VALUES (?, ?, ?, ?)')
    this.useState = db.prepare('UPDATE sso_states SET used = 1 WHERE state = ? AND used = 0')
    this.claimState = db.prepare('UPDATE sso_states SET browser_hash = ? WHERE state = ? AND browser_hash IS NULL')
    this.demo = db.prepare('SELECT id FROM users WHERE nickname = ?').pluck()
    this.insertCode = db.prepare('INSERT INTO sso_codes (code_hash, state, user_id, expires_ms) VALUES (?, ?, ?, ?)')
    this.code = db.prepare('SELECT * FROM sso_codes WHERE code_hash = ?')
    this.useCode = db.prepare('UPDATE sso_codes SET used = 1 WHERE code_hash = ?')
    // The range keeps the search on the nickname index; the digits test skips names like gamer_x.
    this.lastGamer = db
      .prepare(
        `SELECT MAX(CAST(substr(nickname, 7) AS INTEGER)) FROM users
         WHERE nickname >= 'gamer_0' AND nickname < 'gamer_:' AND substr(nickname, 7) NOT GLOB '*[^0-9]*'`,
      )
      .pluck()
    this.insertUser = db.prepare(
      `INSERT INTO users (nickname, name, email, referral_code, referred_by, created_at)
       VALUES (?, 'Новый игрок', ?, ?, ?, ?)`,
    )
    this.setAvatar = db.prepare('UPDATE users SET avatar = ? WHERE id = ?')
  }

  createNewAccount(ref: string | null, nowMs: number): number {
    const next = Math.max(999, (this.lastGamer.get() as number | null) ?? 0) + 1
    const nickname = `gamer_${next}`
    const { lastInsertRowid } = this.insertUser.run(nickname, `${nickname}@vantor.local`, `REF${randomSecret(6).toUpperCase()}`, ref, iso(nowMs))
    const id = Number(lastInsertRowid)
    this.setAvatar.run(avatarPath(id), id)
    return id
  }
}

type StateQuery = { Querystring: { state?: string } }

export const ssoRoutes: RoutePlugin = async (api, { app }) => {
  routesAre(api, 'public')
  const { config } = app
  const sso = new SsoRepository(app.db)
  const now = () => config.now()

  api.get<{ Querystring: { ref?: string } }>(
    '/api/auth/sso/login/',
    { schema: { querystring: object({ ref: { type: 'string' } }) } },
    async (request) => {
      const ref = (request.query.ref ?? '').trim()
      if (ref.length > MAX_REF) throw new HttpError(400, TEXT.refTooLong)
      const origin = returnOriginFor(request.headers.origin, config.clientOrigins)
      const state = randomSecret(24)
      const t = now()
      sso.dropStates.run(t - 6 * STATE_TTL_MS)
      sso.dropCodes.run(t - 6 * CODE_TTL_MS)
      sso.insertState.run(state, origin, ref || null, t)
      const url = new URL('/sso/authorize', app.publicUrl)
      url.searchParams.set('state', state)
      url.searchParams.set('client_id', 'vantor-hub')
      return { authorize_url: url.toString() }
    },
  )

  api.post<{ Body: { code: string; state: string } }>(
    '/api/auth/sso/callback/',
    { schema: { body: object({ code: exact(512), state: exact(512) }, ['code', 'state']) } },
    async (request) => {
      const { code, state } = request.body
      const token = app.db.transaction((): string => {
        const row = sso.code.get(hashSecret(code)) as { state: string; user_id: number; expires_ms: number; used: number } | undefined
        if (!row) throw new HttpError(400, TEXT.codeUnknown)
        if (row.used) throw new HttpError(400, TEXT.codeUsed)
        if (now() > row.expires_ms) throw new HttpError(400, TEXT.codeExpired)
        if (row.state !== state) throw new HttpError(400, TEXT.stateMismatch)
        sso.useCode.run(hashSecret(code))
        return issueToken(app.db, row.user_id, now())
      })()
      return { access_token: token, token_type: 'Bearer' }
    },
  )
}

/** The sign-in page, in a scope of its own: the only place that reads form posts. */
export const signInPageRoutes: RoutePlugin = async (api, { app }) => {
  routesAre(api, 'public')
  const { config } = app
  const sso = new SsoRepository(app.db)
  const now = () => config.now()

  api.addContentTypeParser('application/x-www-form-urlencoded', { parseAs: 'buffer' }, (_request, body, done) => {
    try {
      done(null, parseFormBody(body as Buffer))
    } catch (err) {
      done(err as Error, undefined)
    }
  })

  const liveState = (state: string | undefined): StateRow | null => {
    if (!state) return null
    const row = sso.state.get(state) as StateRow | undefined
    if (!row || row.used || now() - row.created_ms > STATE_TTL_MS) return null
    return row
  }

  const page = (reply: FastifyReply, status: number, html: string) =>
    reply.code(status).headers(PAGE_HEADERS(config.clientOrigins)).type('text/html; charset=utf-8').send(html)

  /** Whether the request comes from the browser the state belongs to. */
  const fromOwnBrowser = (request: FastifyRequest, row: StateRow) => {
    const value = cookieValue(request.headers.cookie, browserCookieName(row.state))
    return row.browser_hash !== null && value !== null && hashSecret(value) === row.browser_hash
  }

  api.get<StateQuery>('/sso/authorize', { schema: { querystring: object({ state: { type: 'string' } }) } }, async (request, reply) => {
    const row = liveState(request.query.state)
    if (!row) return page(reply, 400, signInErrorPage(TEXT.stateGone))
    if (row.browser_hash === null) {
      const secret = randomSecret()
      if (sso.claimState.run(hashSecret(secret), row.state).changes === 1) {
        const maxAge = Math.ceil(STATE_TTL_MS / 1000)
        reply.header('set-cookie', `${browserCookieName(row.state)}=${secret}; Path=/sso/authorize; Max-Age=${maxAge}; HttpOnly; SameSite=Lax`)
        return page(reply, 200, signInPage(row.state, row.return_origin))
      }
      return page(reply, 400, signInErrorPage(TEXT.otherBrowser))
    }
    if (!fromOwnBrowser(request, row)) return page(reply, 400, signInErrorPage(TEXT.otherBrowser))
    return page(reply, 200, signInPage(row.state, row.return_origin))
  })

  api.post<{ Body: Record<string, string> }>('/sso/authorize', async (request, reply) => {
    const form = request.body ?? {}
    const account = form.account ?? ''
    const row = liveState(form.state)
    if (!row) return page(reply, 400, signInErrorPage(TEXT.stateGone))
    if (!fromOwnBrowser(request, row)) return page(reply, 400, signInErrorPage(TEXT.otherBrowser))
    if (!ACCOUNT_CHOICES.includes(account)) return page(reply, 400, signInErrorPage(TEXT.badChoice))

    const code = randomSecret()
    const issued = app.db.transaction((): boolean => {
      // One account choice per state: a second post of the same form finds the state used.
      if (sso.useState.run(row.state).changes !== 1) return false
      let userId: number
      if (account === 'new') userId = sso.createNewAccount(row.ref, now())
      else {
        const demo = sso.demo.get(DEMO_NICKNAMES[account]) as number | undefined
        if (demo === undefined) throw new HttpError(500, TEXT.noDemo)
        userId = demo
      }
      sso.insertCode.run(hashSecret(code), row.state, userId, now() + CODE_TTL_MS)
      return true
    })()
    if (!issued) return page(reply, 400, signInErrorPage(TEXT.stateGone))

    // The origin comes from the configured list (stored with the state), never from this request.
    const query = new URLSearchParams({ code, state: row.state }).toString()
    return reply.code(303).header('location', `${row.return_origin}/auth/callback?${query}`).send('')
  })
}
