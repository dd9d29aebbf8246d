import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { ECOSYSTEM_PROJECT_SLUGS } from '../src/db/projects.js'
import { waiterCookie } from '../src/waitlist/cookie.js'
import { call, signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService
let player: string

beforeAll(async () => {
  svc = await startTestService()
  player = await signIn(svc.base, 'player')
})
afterAll(() => svc.stop())

const waits = (opts: { token?: string; cookie?: string } = {}) =>
  call(svc.base, '/api/ecosystem/waits/', { token: opts.token, headers: opts.cookie ? { Cookie: opts.cookie } : {} })

const toggle = (method: 'POST' | 'DELETE', slug: string, opts: { token?: string; cookie?: string } = {}) =>
  call(svc.base, `/api/ecosystem/waits/${slug}/`, { method, token: opts.token, headers: opts.cookie ? { Cookie: opts.cookie } : {} })

/** "name=value" of the Set-Cookie header, as a browser would send it back. */
const cookieOf = (headers: Headers) => headers.get('set-cookie')?.split(';')[0] ?? ''

describe('wait lists', () => {
  it('lists every known project with its count, none of them the visitor’s before any join', async () => {
    const res = await waits()
    expect(res.status).toBe(200)
    expect(Object.keys(res.body).sort()).toEqual([...ECOSYSTEM_PROJECT_SLUGS].sort())
    for (const slug of ECOSYSTEM_PROJECT_SLUGS) expect(res.body[slug]).toEqual({ mine: false, count: expect.any(Number) })
    // The demo data has waiters of both kinds, and one project nobody waits for yet.
    const kinds = svc.app.db
      .prepare('SELECT SUM(user_id IS NOT NULL) AS users, SUM(cookie_id IS NOT NULL) AS cookies FROM ecosystem_waits')
      .get() as { users: number; cookies: number }
    expect(kinds.users).toBeGreaterThan(0)
    expect(kinds.cookies).toBeGreaterThan(0)
    expect(Object.values(res.body).some((w: any) => w.count === 0)).toBe(true)
  })

  it('gives an anonymous visitor a cookie on the first join and knows them by it afterwards', async () => {
    const before = (await waits()).body.radio.count
    const joined = await toggle('POST', 'radio')
    expect(joined.status).toBe(200)
    expect(joined.body).toEqual({ mine: true, count: before + 1 })
    expect(joined.headers.get('set-cookie')).toMatch(/; HttpOnly;/)
    const cookie = cookieOf(joined.headers)

    expect((await waits({ cookie })).body.radio).toEqual({ mine: true, count: before + 1 })
    expect((await waits()).body.radio).toEqual({ mine: false, count: before + 1 })

    const again = await toggle('POST', 'radio', { cookie })
    expect(again.body).toEqual({ mine: true, count: before + 1 })
    expect(again.headers.get('set-cookie')).toBeNull()

    expect((await toggle('DELETE', 'radio', { cookie })).body).toEqual({ mine: false, count: before })
  })

  it('keeps a signed-in visitor’s entry on the user, apart from any cookie', async () => {
    const before = (await waits()).body.lab.count
    const joined = await toggle('POST', 'lab', { token: player })
    expect(joined.body).toEqual({ mine: true, count: before + 1 })
    expect(joined.headers.get('set-cookie')).toBeNull()
    expect((await waits({ token: player })).body.lab.mine).toBe(true)

    const anonymous = cookieOf((await toggle('POST', 'lab')).headers)
    expect((await waits({ cookie: anonymous })).body.lab).toEqual({ mine: true, count: before + 2 })
    expect((await toggle('DELETE', 'lab', { token: player })).body).toEqual({ mine: false, count: before + 1 })
    expect((await waits({ cookie: anonymous })).body.lab.mine).toBe(true)
  })

  it.each([
    ['a visitor never seen', undefined],
    ['a cookie the service never gave', 'vantor_waiter=1 OR 1=1'],
  ])('lets %s leave nothing and hands out no cookie on leaving', async (_name, cookie) => {
    const before = (await waits()).body.arena.count
    const res = await toggle('DELETE', 'arena', { cookie })
    expect(res.body).toEqual({ mine: false, count: before })
    expect(res.headers.get('set-cookie')).toBeNull()
  })

  it.each([
    // Over plain HTTP the shell's web view keeps a SameSite=None cookie without Secure, while
    // browsers would drop it, and a web client on the same host needs no more than Lax.
    ['the app’s pages', 'vantor://localhost', 'SameSite=None'],
    ['a web page', 'http://127.0.0.1:8766', 'SameSite=Lax'],
    ['no origin', undefined, 'SameSite=Lax'],
  ])('hands %s a cookie that comes back on their calls', async (_name, origin, attribute) => {
    const res = await call(svc.base, '/api/ecosystem/waits/guides/', { method: 'POST', headers: origin ? { Origin: origin } : {} })
    const setCookie = res.headers.get('set-cookie') ?? ''
    expect(setCookie).toContain(attribute)
    expect(setCookie).not.toContain('Secure')
    await toggle('DELETE', 'guides', { cookie: cookieOf(res.headers) })
  })

  it('sends the cookie only over TLS to any origin once the service has TLS', () => {
    for (const origin of ['vantor://localhost', 'https://vantor.example', undefined]) {
      expect(waiterCookie('id', { secure: true, origin })).toMatch(/; Secure; SameSite=None$/)
    }
  })

  it('refuses a project it does not know with 404 and writes nothing', async () => {
    const rows = () => svc.app.db.prepare('SELECT COUNT(*) AS n FROM ecosystem_waits').get() as { n: number }
    const before = rows().n
    const res = await toggle('POST', 'other-project')
    expect(res.status).toBe(404)
    expect(res.body.detail).toBe('Проект не найден.')
    expect(res.headers.get('set-cookie')).toBeNull()
    expect(rows().n).toBe(before)
  })

  it('lets the client origins call with credentials', async () => {
    const origin = 'vantor://localhost'
    const preflight = await call(svc.base, '/api/ecosystem/waits/arena/', {
      method: 'OPTIONS',
      headers: { Origin: origin, 'Access-Control-Request-Method': 'DELETE', 'Access-Control-Request-Headers': 'content-type' },
    })
    expect(preflight.status).toBe(204)
    expect(preflight.headers.get('access-control-allow-methods')).toContain('DELETE')
    const res = await call(svc.base, '/api/ecosystem/waits/', { headers: { Origin: origin } })
    expect(res.headers.get('access-control-allow-origin')).toBe(origin)
    expect(res.headers.get('access-control-allow-credentials')).toBe('true')
  })
})
