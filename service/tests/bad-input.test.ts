// Bad input over every route family: whatever the shape of the mistake, the answer is a 4xx
// with a `detail`, never a 500, and nothing is written.
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService
let token: string
let ticketId: number

beforeAll(async () => {
  svc = await startTestService()
  token = await signIn(svc.base, 'player')
  ticketId = (svc.app.db.prepare("SELECT id FROM tickets WHERE status != 'closed' AND user_id = 1 LIMIT 1").get() as { id: number }).id
})
afterAll(() => svc.stop())

interface BodyRoute {
  method: string
  path: () => string
  /** A field and a value of the wrong type for it. */
  wrongType: Record<string, unknown>
  /** A body missing a required field (empty when nothing is required). */
  missing?: Record<string, unknown>
  /** A body with one field over its length limit. */
  tooLong?: Record<string, unknown>
}

const long = 'x'.repeat(5001)
const bodyRoutes: BodyRoute[] = [
  { method: 'PATCH', path: () => '/api/account/user/', wrongType: { nightmode: 'yes' } },
  {
    method: 'POST',
    path: () => '/api/auth/sso/callback/',
    wrongType: { code: 12, state: 'a' },
    missing: { code: 'a' },
    tooLong: { code: 'c'.repeat(513), state: 'a' },
  },
  {
    method: 'POST',
    path: () => '/api/support/tickets/',
    wrongType: { category: 'bug', subject: ['s'], message: 'm', project: 'p' },
    missing: { category: 'bug', subject: 's', message: 'm' },
    tooLong: { category: 'bug', subject: 's', message: long, project: 'p' },
  },
  {
    method: 'POST',
    path: () => `/api/support/tickets/${ticketId}/messages/`,
    wrongType: { content: { text: 'x' } },
    missing: {},
    tooLong: { content: long },
  },
  {
    method: 'POST',
    path: () => '/api/notifications/devices/register/',
    wrongType: { provider: 'fcm', token: 5 },
    missing: { provider: 'fcm' },
    tooLong: { provider: 'fcm', token: 't', device_label: 'l'.repeat(129) },
  },
  {
    method: 'POST',
    path: () => '/api/notifications/devices/unregister/',
    wrongType: { provider: true, token: 't' },
    missing: { token: 't' },
    tooLong: { provider: 'p'.repeat(33), token: 't' },
  },
]

type Case = [string, BodyRoute, { type: string; body: string | Buffer; status: number }]

const cases: Case[] = bodyRoutes.flatMap((r) => {
  const json = (value: unknown) => ({ type: 'application/json', body: JSON.stringify(value), status: 400 })
  const list: Case[] = [
    ['a wrong type', r, json(r.wrongType)],
    ['an array for the body', r, json([r.wrongType])],
    ['a body over 1 MB', r, { type: 'application/json', body: JSON.stringify({ pad: 'x'.repeat(1_100_000) }), status: 413 }],
    ['a text/plain body', r, { type: 'text/plain', body: JSON.stringify(r.missing ?? {}), status: 415 }],
    ['invalid UTF-8', r, { type: 'application/json', body: Buffer.from([0x7b, 0x22, 0xff, 0xfe, 0x22, 0x3a, 0x31, 0x7d]), status: 400 }],
    ['a NUL in a key', r, { type: 'application/json', body: '{"a\\u0000": 1}', status: 400 }],
  ]
  if (r.missing) list.push(['a missing field', r, json(r.missing)])
  if (r.tooLong) list.push(['an overlong field', r, json(r.tooLong)])
  return list
})

/** Rows this connection changed so far: any write at all moves it. */
const writes = () => (svc.app.db.prepare('SELECT total_changes() AS n').get() as { n: number }).n

async function send(method: string, path: string, type: string | undefined, body?: string | Buffer) {
  const headers: Record<string, string> = { Authorization: `Bearer ${token}` }
  if (type) headers['Content-Type'] = type
  const res = await fetch(svc.base + path, { method, headers, body: typeof body === 'string' || body === undefined ? body : new Uint8Array(body) })
  const text = await res.text()
  return { status: res.status, body: JSON.parse(text) as { detail?: unknown } }
}

describe('bad bodies on every route that reads one', () => {
  it.each(cases)('%s to %s', async (_name, route, { type, body, status }) => {
    const before = writes()
    const res = await send(route.method, route.path(), type, body)
    expect(res.status).toBe(status)
    expect(res.body.detail).toEqual(expect.any(String))
    expect(writes()).toBe(before)
  })
})

describe('bad queries and paths on every route family', () => {
  it.each([
    ['GET', '/api/auth/sso/login/?ref=' + 'r'.repeat(101), 400],
    ['GET', '/api/auth/sso/login/?ref=a&ref=b', 400],
    ['GET', '/api/groups-game-search?query=' + 'q'.repeat(101), 400],
    ['GET', '/api/game/search/?query=ab&query=cd', 400],
    ['GET', '/api/game/public/abc', 404],
    ['GET', '/api/game/public/99999999999999999999', 404],
    ['GET', '/api/game/account/user-game/-1/', 404],
    ['GET', '/api/support/tickets/?per_page=-5', 400],
    ['GET', '/api/support/tickets/?page=1.5', 400],
    ['GET', '/api/support/tickets/abc/', 404],
    ['GET', '/api/notifications/inbox/?page_size=ten', 400],
    ['POST', '/api/notifications/inbox/abc/read/', 404],
    ['GET', '/media/covers/abc.svg', 404],
    ['GET', '/%E0%A4%A', 400],
  ])('%s %s answers %i', async (method, path, status) => {
    const before = writes()
    const res = await send(method, path, undefined)
    expect(res.status).toBe(status)
    expect(res.body.detail).toEqual(expect.any(String))
    expect(writes()).toBe(before)
  })

  it('refuses a form post to the sign-in page that is not UTF-8, with nothing used up', async () => {
    const before = writes()
    const res = await send('POST', '/sso/authorize', 'application/x-www-form-urlencoded', Buffer.from([0x73, 0x74, 0x61, 0x74, 0x65, 0x3d, 0xff]))
    expect(res.status).toBe(400)
    expect(res.body.detail).toEqual(expect.any(String))
    expect(writes()).toBe(before)
  })
})
