// Who may call what, tried on every route the service registers: each one under a protected root,
// spelled the ways a router may read alike (escaped letters, a full URL in the request line,
// doubled slashes, dot segments, another case), by a caller without a token, a player, another
// user and a staff member. The cases come from the service's own route table, so a route added
// later is tried without editing this file.
import { request as httpRequest, Agent } from 'node:http'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import type { RouteEntry } from '../src/access.js'
import { signIn, startTestService, type TestService } from './support/service.js'

/** Who may call under each root, as the service's README states it. */
const ROOTS: [string, 'user' | 'staff'][] = [
  ['/api/account/', 'user'],
  ['/api/notifications/', 'user'],
  ['/api/support/', 'user'],
  ['/api/game/account/', 'user'],
  ['/api/chat/', 'user'],
  ['/api/admin/', 'staff'],
]
const protectionOf = (url: string) => ROOTS.find(([root]) => url.startsWith(root))?.[1] ?? null

type Identity = 'anonymous' | 'player' | 'another user' | 'staff'
const IDENTITIES: Identity[] = ['anonymous', 'player', 'another user', 'staff']

/** Routes whose parameter names something of the player's own, with how to find one. */
const OWNED: [RegExp, string][] = [
  [/^\/api\/support\/tickets\/:id/, 'SELECT id FROM tickets WHERE user_id = @me'],
  [/^\/api\/notifications\/inbox\/:id/, 'SELECT id FROM notifications WHERE user_id = @me'],
  [/^\/api\/account\/delete-note\/:id/, 'SELECT id FROM game_notes WHERE user_id = @me'],
  [/^\/api\/chat\/threads\/:id/, 'SELECT thread_id FROM thread_participants WHERE user_id = @me'],
  [
    /^\/api\/chat\/messages\/:id/,
    'SELECT m.id FROM messages m JOIN thread_participants p ON p.thread_id = m.thread_id AND p.user_id = @me',
  ],
  [/^\/api\/chat\/friends\/(accept|reject)\/:id/, 'SELECT id FROM friend_requests WHERE to_user = @me'],
  [/^\/api\/chat\/friends\/remove\/:id/, 'SELECT id FROM friendships WHERE user_id = @me OR friend_id = @me'],
  [/\/achievement\/comment\/:id\/$/, 'SELECT id FROM achievement_comments WHERE user_id = @me'],
]

/** Values that fit the usual parameter constraints; the first one a constraint accepts is used. */
const SAMPLES = ['1', 'steam', 'player', 'abcdefgh12']

function concretePath(url: string, owned: string | null): string {
  return url.replace(/:(\w+)(?:\(([^)]*)\))?/g, (_all, _name: string, constraint?: string) => {
    if (owned !== null) return owned
    if (!constraint) return '1'
    const fits = new RegExp(constraint)
    return SAMPLES.find((s) => fits.test(s)) ?? '1'
  })
}

/** The ways of writing one path that a router might take for the same route. */
function spellings(path: string, origin: string): [string, string][] {
  const segments = path.split('/')
  return [
    ['plain', path],
    ['escaped letters', segments.map((s) => (/^[a-z]/.test(s) ? `%${s.charCodeAt(0).toString(16)}${s.slice(1)}` : s)).join('/')],
    ['full URL', `${origin}${path}`],
    ['doubled slashes', path.replace(/^\/api\//, '/api//').replace(/^\/(?!api)/, '//')],
    ['dot segments', path.replace(/^\/([^/]+)\//, '/$1/x/../')],
    ['other case', path.replace(/^\/api\/([^/]+)/, (_m, root: string) => `/api/${root.toUpperCase()}`)],
  ]
}

let svc: TestService
const tokens: Partial<Record<Identity, string>> = {}
let playerId: number
const agent = new Agent({ keepAlive: true, maxSockets: 8 })

beforeAll(async () => {
  svc = await startTestService()
  tokens.player = await signIn(svc.base, 'player')
  tokens.staff = await signIn(svc.base, 'staff')
  tokens['another user'] = await signIn(svc.base, 'new')
  playerId = svc.app.db.prepare("SELECT id FROM users WHERE nickname = 'player'").pluck().get() as number
})
afterAll(async () => {
  agent.destroy()
  await svc?.stop()
})

/** Sends the request line as written: no client library tidies the path first. */
function send(method: string, path: string, token: string | undefined): Promise<number> {
  const url = new URL(svc.base)
  const headers: Record<string, string> = {}
  if (token) headers.Authorization = `Bearer ${token}`
  const body = ['POST', 'PUT', 'PATCH'].includes(method) ? '{}' : undefined
  if (body) headers['Content-Type'] = 'application/json'
  return new Promise((resolve, reject) => {
    const req = httpRequest({ host: url.hostname, port: url.port, method, path, headers, agent }, (res) => {
      res.resume()
      res.on('end', () => resolve(res.statusCode ?? 0))
    })
    req.on('error', reject)
    req.end(body)
  })
}

interface Case {
  route: RouteEntry
  spelling: string
  path: string
  identity: Identity
  owned: boolean
}

function casesOf(routes: RouteEntry[]): Case[] {
  const cases: Case[] = []
  for (const route of routes) {
    if (route.method === 'HEAD') continue
    const ownedQuery = OWNED.find(([pattern]) => pattern.test(route.url))?.[1]
    const ownedId = ownedQuery ? svc.app.db.prepare(`${ownedQuery} LIMIT 1`).pluck().get({ me: playerId }) : undefined
    if (ownedQuery && ownedId === undefined) throw new Error(`the demo data holds nothing of the player's for ${route.url}`)
    const path = concretePath(route.url, ownedId === undefined ? null : String(ownedId))
    for (const [spelling, spelled] of spellings(path, svc.base)) {
      for (const identity of IDENTITIES) cases.push({ route, spelling, path: spelled, identity, owned: ownedQuery !== undefined })
    }
  }
  return cases
}

/** Whether the identity must be refused on this route. */
function mustRefuse(c: Case): boolean {
  const protection = protectionOf(c.route.url)
  if (c.identity === 'anonymous') return protection !== null || (c.owned && c.route.method !== 'GET')
  if (protection === 'staff') return c.identity !== 'staff'
  return c.owned && c.identity === 'another user'
}

/**
 * A refusal: a caller without the right to the route hears 401, 403 or 404 before anything of
 * the route runs. Another user on the player's things may also hear the route's own 400 for an
 * incomplete body, since that caller is signed in and passes the access check.
 */
function refused(c: Case, status: number): boolean {
  if ([401, 403, 404].includes(status)) return true
  return c.identity === 'another user' && protectionOf(c.route.url) !== 'staff' && status === 400
}

describe('access by the matched route', () => {
  it('the route table holds every root and each route declares who may call it', () => {
    const routes = svc.routes()
    for (const [root] of ROOTS) expect(routes.some((r) => r.url.startsWith(root)), root).toBe(true)
    expect(routes.filter((r) => r.access === undefined)).toEqual([])
  })

  it('refuses every protected route to the wrong caller in every spelling, and never fails inside', async () => {
    // Player's own things first, before any caller may have changed them.
    const cases = casesOf(svc.routes())
    const wrong: string[] = []
    const failed: string[] = []
    for (let i = 0; i < cases.length; i += 16) {
      const batch = cases.slice(i, i + 16)
      const statuses = await Promise.all(batch.map((c) => send(c.route.method, c.path, tokens[c.identity])))
      batch.forEach((c, k) => {
        const status = statuses[k]
        const line = `${c.identity}: ${c.route.method} ${c.path} (${c.spelling}) → ${status}`
        if (status >= 500) failed.push(line)
        else if (mustRefuse(c) && !refused(c, status)) wrong.push(line)
      })
    }
    expect(failed).toEqual([])
    expect(wrong).toEqual([])
  }, 120_000)

  it('answers the plain spelling of a protected route with the refusal its clients expect', async () => {
    const table: [string, Identity, number][] = [
      ['/api/account/user/', 'anonymous', 401],
      ['/api/chat/threads/', 'anonymous', 403],
      ['/api/admin/users/', 'anonymous', 401],
      ['/api/admin/users/', 'player', 403],
      ['/api/admin/no-such-page/', 'anonymous', 401],
      ['/api/admin/no-such-page/', 'player', 403],
      ['/api/%61dmin/no-such-page/', 'anonymous', 401],
      ['/api/admin/users/', 'staff', 200],
    ]
    for (const [path, identity, status] of table) expect(await send('GET', path, tokens[identity]), `${identity} ${path}`).toBe(status)
  })
})
