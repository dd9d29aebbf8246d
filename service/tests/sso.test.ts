import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { CODE_TTL_MS, STATE_TTL_MS } from '../src/auth/sso.js'
import { beginSignOn, call, chooseAccount, openSignInPage, signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService

beforeAll(async () => {
  svc = await startTestService()
})
afterAll(() => svc.stop())

async function codeFor(account = 'player', origin?: string) {
  const { state } = await beginSignOn(svc.base, { origin })
  const { location } = await chooseAccount(svc.base, state, account)
  const back = new URL(location!)
  return { code: back.searchParams.get('code')!, state: back.searchParams.get('state')!, back }
}

const exchange = (body: unknown) => call(svc.base, '/api/auth/sso/callback/', { method: 'POST', body })

describe('sign-on round trip', () => {
  it.each([
    ['player', 'player', false],
    ['staff', 'moderator', true],
  ])('the %s button signs in as %s', async (account, nickname, isStaff) => {
    const { authorizeUrl, state } = await beginSignOn(svc.base, { origin: 'http://127.0.0.1:8766' })
    expect(authorizeUrl.origin).toBe(svc.base)
    expect(authorizeUrl.pathname).toBe('/sso/authorize')

    const page = await fetch(authorizeUrl)
    expect(page.status).toBe(200)
    expect(page.headers.get('content-type')).toMatch(/^text\/html/)
    const html = await page.text()
    for (const key of ['player', 'staff', 'new']) expect(html).toContain(`data-account="${key}"`)
    expect(html).toContain('Игрок (демо)')
    expect(html).not.toMatch(/<script/i)

    const chosen = await chooseAccount(svc.base, state, account, page.headers.get('set-cookie')!.split(';', 1)[0])
    expect(chosen.status).toBe(303)
    const back = new URL(chosen.location!)
    expect(`${back.origin}${back.pathname}`).toBe('http://127.0.0.1:8766/auth/callback')
    expect(back.searchParams.get('state')).toBe(state)

    const res = await exchange({ code: back.searchParams.get('code'), state })
    expect(res.status).toBe(200)
    const me = await call(svc.base, '/api/account/user/', { token: res.body.access_token })
    expect(me.status).toBe(200)
    expect(me.body).toMatchObject({ nickname, is_staff: isStaff })
  })

  it('creates a fresh empty account each time and records the referral', async () => {
    const first = await signIn(svc.base, 'new', { ref: 'FRIEND42' })
    const second = await signIn(svc.base, 'new')
    const a = (await call(svc.base, '/api/account/user/', { token: first })).body
    const b = (await call(svc.base, '/api/account/user/', { token: second })).body
    expect(a.nickname).toMatch(/^gamer_\d{4}$/)
    expect(b.id).not.toBe(a.id)
    expect(a.referred_by).toBe('FRIEND42')
    expect(b.referred_by).toBeNull()
    expect(a.user_configs.games_played).toBe(0)
    expect((await call(svc.base, '/api/account/user-games/', { token: first })).body).toEqual([])
  })
})

describe('sign-on refusals', () => {
  it('a code works once', async () => {
    const { code, state } = await codeFor()
    expect((await exchange({ code, state })).status).toBe(200)
    const again = await exchange({ code, state })
    expect(again.status).toBe(400)
    expect(again.body.detail).toBe('Код авторизации уже использован.')
  })

  it('refuses a code with another login state, and keeps it usable with the right one', async () => {
    const first = await codeFor()
    const other = await beginSignOn(svc.base)
    const wrong = await exchange({ code: first.code, state: other.state })
    expect(wrong.status).toBe(400)
    expect(wrong.body.detail).toMatch(/state/)
    expect((await exchange({ code: first.code, state: first.state })).status).toBe(200)
  })

  it('refuses an expired code', async () => {
    const { code, state } = await codeFor()
    svc.advanceClock(CODE_TTL_MS + 1000)
    const res = await exchange({ code, state })
    expect(res.status).toBe(400)
    expect(res.body.detail).toMatch(/истёк/)
  })

  it.each([
    ['unknown code', { code: 'x'.repeat(43), state: 'abc' }, 'Код авторизации недействителен.'],
    ['missing code', { state: 'abc' }, 'code: Обязательное поле.'],
    ['code of the wrong type', { code: 12, state: 'abc' }, 'code: Требуется строка.'],
    ['not an object', ['code'], 'Тело запроса должно быть JSON-объектом.'],
  ])('refuses %s with 400 and a Russian detail', async (_name, body, detail) => {
    const res = await exchange(body)
    expect(res.status).toBe(400)
    expect(res.body.detail).toBe(detail)
  })

  it('uses a state for one account choice only, and not after it expired', async () => {
    const { state } = await beginSignOn(svc.base)
    expect((await chooseAccount(svc.base, state, 'player')).status).toBe(303)
    const reused = await chooseAccount(svc.base, state, 'staff')
    expect(reused.status).toBe(400)
    expect(reused.location).toBeNull()

    const stale = await beginSignOn(svc.base)
    svc.advanceClock(STATE_TTL_MS + 1000)
    expect((await fetch(stale.authorizeUrl)).status).toBe(400)
    expect((await chooseAccount(svc.base, stale.state, 'player')).status).toBe(400)
  })

  it('lets only the browser that opened the sign-in page pick an account, and only from the page itself', async () => {
    const post = (state: string, headers: Record<string, string>) =>
      fetch(`${svc.base}/sso/authorize`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/x-www-form-urlencoded', ...headers },
        body: new URLSearchParams({ state, account: 'new' }).toString(),
        redirect: 'manual',
      })

    // A state minted with a plain GET and posted by a page that never showed the choice.
    const minted = await beginSignOn(svc.base)
    expect((await post(minted.state, {})).status).toBe(400)

    const { state } = await beginSignOn(svc.base)
    const own = await openSignInPage(svc.base, state)
    expect(own).toMatchObject({ status: 200, cookie: expect.stringMatching(/^vantor_sso_\w+=/) })
    const elsewhere = await openSignInPage(svc.base, state)
    expect(elsewhere).toEqual({ status: 400, cookie: null })
    const forged = own.cookie!.replace(/=.*/, '=forged')
    const refused: Record<string, string>[] = [{}, { Cookie: forged }, { Cookie: own.cookie!, Origin: 'https://evil.example' }, { Cookie: own.cookie!, Origin: 'null' }]
    for (const headers of refused) {
      expect((await post(state, headers)).status, JSON.stringify(headers)).not.toBe(303)
    }
    const chosen = await post(state, { Cookie: own.cookie!, Origin: svc.base })
    expect(chosen.status).toBe(303)
  })

  it('refuses an account that the page does not offer', async () => {
    const { state } = await beginSignOn(svc.base)
    const res = await chooseAccount(svc.base, state, 'collector')
    expect(res.status).toBe(400)
    expect(res.location).toBeNull()
  })
})

describe('return address', () => {
  it.each([
    ['the desktop app origin', 'vantor://localhost', 'vantor://localhost/auth/callback'],
    ['the other web origin', 'http://localhost:8766', 'http://localhost:8766/auth/callback'],
    ['a foreign origin', 'https://evil.example', 'http://127.0.0.1:8766/auth/callback'],
    ['no origin at all', undefined, 'http://127.0.0.1:8766/auth/callback'],
  ])('for %s goes back to a configured origin', async (_name, origin, expected) => {
    const { back } = await codeFor('player', origin)
    expect(back.href.split('?')[0]).toBe(expected)
  })

  it('ignores a return address slipped into the sign-in page or its form', async () => {
    const { authorizeUrl, state } = await beginSignOn(svc.base)
    authorizeUrl.searchParams.set('redirect_uri', 'https://evil.example/steal')
    const view = await fetch(authorizeUrl)
    expect(await view.text()).not.toContain('evil.example')
    const cookie = view.headers.get('set-cookie')!.split(';', 1)[0]
    const res = await fetch(`${svc.base}/sso/authorize`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded', Cookie: cookie },
      body: new URLSearchParams({ state, account: 'player', redirect_uri: 'https://evil.example/' }).toString(),
      redirect: 'manual',
    })
    expect(res.headers.get('location')).toMatch(/^http:\/\/127\.0\.0\.1:8766\/auth\/callback\?/)
  })

  it('lets the sign-in page post and redirect only to itself and the client origins', async () => {
    const { authorizeUrl } = await beginSignOn(svc.base)
    const csp = (await fetch(authorizeUrl)).headers.get('content-security-policy') ?? ''
    expect(csp).toContain("form-action 'self' vantor://localhost http://127.0.0.1:8766 http://localhost:8766")
    expect(csp).toContain("frame-ancestors 'none'")
  })

  it('refuses an overlong referral', async () => {
    const res = await call(svc.base, `/api/auth/sso/login/?ref=${'r'.repeat(101)}`)
    expect(res.status).toBe(400)
    expect(res.body.detail).toMatch(/ref/)
  })
})
