// Bad input over every route family: whatever the shape of the mistake, the answer is a 4xx
// with a `detail`, never a 500, and nothing is written.
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { families } from './bad-input/families.js'
import type { BadInputContext, BodyRoute } from './bad-input/family.js'
import { signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService
let tokens: Record<'player' | 'staff', string>
let ctx: BadInputContext

beforeAll(async () => {
  svc = await startTestService()
  tokens = { player: await signIn(svc.base, 'player'), staff: await signIn(svc.base, 'staff') }
  const { id } = svc.app.db.prepare("SELECT id FROM users WHERE nickname = 'player'").get() as { id: number }
  ctx = { db: svc.app.db, userId: id }
})
afterAll(() => svc.stop())

type Account = keyof typeof tokens
type AccountRoute = BodyRoute & { account: Account }
const bodyRoutes: AccountRoute[] = families.flatMap((f) => (f.bodyRoutes ?? []).map((r) => ({ ...r, account: f.account ?? 'player' })))

type Case = [string, AccountRoute, { type: string; body: string | Buffer; status: number }]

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

async function send(method: string, path: string, type: string | undefined, body?: string | Buffer, account: Account = 'player') {
  const headers: Record<string, string> = { Authorization: `Bearer ${tokens[account]}` }
  if (type) headers['Content-Type'] = type
  const res = await fetch(svc.base + path, { method, headers, body: typeof body === 'string' || body === undefined ? body : new Uint8Array(body) })
  const text = await res.text()
  return { status: res.status, body: JSON.parse(text) as { detail?: unknown } }
}

describe('bad bodies on every route that reads one', () => {
  it.each(cases)('%s to %s', async (_name, route, { type, body, status }) => {
    const before = writes()
    const res = await send(route.method, route.path(ctx), type, body, route.account)
    expect(res.status).toBe(status)
    expect(res.body.detail).toEqual(expect.any(String))
    expect(writes()).toBe(before)
  })
})

describe('bad queries and paths on every route family', () => {
  const addresses = families.flatMap((f) => (f.addresses ?? []).map(([method, path, status]) => [method, path, status, f.account ?? 'player'] as const))
  it.each(addresses)('%s %s answers %i', async (method, path, status, account) => {
    const before = writes()
    const res = await send(method, typeof path === 'string' ? path : path(ctx), undefined, undefined, account)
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
