import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { revokeTokens } from '../src/auth/tokens.js'
import { call, signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService
let player: string
let staff: string

beforeAll(async () => {
  svc = await startTestService()
  player = await signIn(svc.base, 'player')
  staff = await signIn(svc.base, 'staff')
})
afterAll(() => svc.stop())

const NO_CREDENTIALS = 'Учетные данные не были предоставлены.'
const BAD_TOKEN = 'Недопустимый токен.'

describe('authorisation by root', () => {
  const protectedCalls: [string, string][] = [
    ['GET', '/api/account/user/'],
    ['PATCH', '/api/account/user/'],
    ['GET', '/api/account/user-games/'],
    ['GET', '/api/account/no-such-call/'],
    ['GET', '/api/notifications/inbox/'],
    ['GET', '/api/support/tickets/'],
    ['POST', '/api/support/tickets/'],
    ['GET', '/api/game/account/user-game/1/'],
    ['GET', '/api/admin/users/'],
  ]

  it.each(protectedCalls)('%s %s answers 401 without a token and with a bad one', async (method, path) => {
    const none = await call(svc.base, path, { method })
    expect(none.status).toBe(401)
    expect(none.body.detail).toBe(NO_CREDENTIALS)
    expect(none.headers.get('www-authenticate')).toMatch(/^Bearer/)

    const bad = await call(svc.base, path, { method, token: 'not-a-token' })
    expect(bad.status).toBe(401)
    expect(bad.body.detail).toBe(BAD_TOKEN)
  })

  it.each(['/api/chat/friends/', '/api/chat/threads/', '/api/chat/'])('%s answers 403 when not signed in', async (path) => {
    expect((await call(svc.base, path)).status).toBe(403)
    const bad = await call(svc.base, path, { token: 'stale' })
    expect(bad.status).toBe(403)
    expect(bad.body.detail).toBe(BAD_TOKEN)
  })

  it('opens the admin root to staff only', async () => {
    const asPlayer = await call(svc.base, '/api/admin/users/', { token: player })
    expect(asPlayer.status).toBe(403)
    expect(asPlayer.body.detail).toMatch(/прав/)
    // Staff get past the check, to the call itself.
    expect((await call(svc.base, '/api/admin/users/', { token: staff })).status).toBe(200)
  })

  it('serves public calls to anonymous callers and to stale tokens alike', async () => {
    for (const token of [undefined, 'stale']) {
      const res = await call(svc.base, '/api/game/public/1', { token })
      expect(res.status).toBe(200)
      expect(res.body.id).toBe(1)
    }
  })

  it('ends every session of a user whose tokens are revoked', async () => {
    const token = await signIn(svc.base, 'new')
    const me = await call(svc.base, '/api/account/user/', { token })
    expect(me.status).toBe(200)
    expect(revokeTokens(svc.app.db, me.body.id)).toBe(1)
    const after = await call(svc.base, '/api/account/user/', { token })
    expect(after.status).toBe(401)
    expect(after.body.detail).toBe(BAD_TOKEN)
  })

  it('stores tokens only as hashes', () => {
    const rows = svc.app.db.prepare('SELECT token_hash FROM tokens').all() as { token_hash: string }[]
    expect(rows.length).toBeGreaterThan(0)
    expect(rows.map((r) => r.token_hash)).not.toContain(player)
    for (const r of rows) expect(r.token_hash).toMatch(/^[0-9a-f]{64}$/)
  })
})

describe('paths and methods', () => {
  it.each([
    ['/api/nothing/'],
    ['/api/game/public/1/'], // the public record has no trailing slash
    ['/api/game/public/1/header'], // the header has one
    ['/api/game/public/abc'],
    ['/api/groups-game-popular/'],
    ['/'],
  ])('%s is unknown: 404 with a detail', async (path) => {
    const res = await call(svc.base, path, { token: player })
    expect(res.status).toBe(404)
    expect(res.body.detail).toBe('Не найдено.')
  })

  it('answers 405 with the allowed methods for a known path', async () => {
    const res = await call(svc.base, '/api/account/user/', { method: 'DELETE', token: player })
    expect(res.status).toBe(405)
    expect(res.body.detail).toBe('Метод "DELETE" не разрешен.')
    expect(res.headers.get('allow')).toBe('GET, PATCH')
  })
})

describe('bad bodies', () => {
  it.each([
    ['malformed JSON', '{"nightmode": tru', 'Некорректный JSON в теле запроса.'],
    ['a JSON array', '[true]', 'Тело запроса должно быть JSON-объектом.'],
    ['a JSON string', '"nightmode"', 'Тело запроса должно быть JSON-объектом.'],
    ['a wrong type', { nightmode: 'yes' }, 'nightmode: Требуется логическое значение.'],
    ['null for a flag', { is_public: null }, 'is_public: Требуется логическое значение.'],
  ])('PATCH user/ with %s answers 400', async (_name, body, detail) => {
    const res = await call(svc.base, '/api/account/user/', { method: 'PATCH', token: player, body })
    expect(res.status).toBe(400)
    expect(res.body.detail).toBe(detail)
  })

  it.each([
    ['no body', undefined, 'category: Обязательное поле.'],
    ['an empty subject', { category: 'bug', subject: '  ', message: 'm', project: 'vantor-hub' }, 'subject: Это поле не может быть пустым.'],
    ['a number as message', { category: 'bug', subject: 's', message: 5, project: 'vantor-hub' }, 'message: Требуется строка.'],
    ['no project', { category: 'bug', subject: 's', message: 'm' }, 'project: Обязательное поле.'],
    ['an overlong subject', { category: 'bug', subject: 's'.repeat(256), message: 'm', project: 'vantor-hub' }, 'subject: Убедитесь, что это значение содержит не более 255 символов.'],
  ])('a new ticket with %s answers 400', async (_name, body, detail) => {
    const res = await call(svc.base, '/api/support/tickets/', { method: 'POST', token: player, body })
    expect(res.status).toBe(400)
    expect(res.body.detail).toBe(detail)
    expect(res.body.errors).toBeTypeOf('object')
  })

  it('refuses a body over the size limit with 413', async () => {
    const res = await call(svc.base, '/api/support/tickets/', {
      method: 'POST',
      token: player,
      body: { category: 'bug', subject: 's', message: 'x'.repeat(1_100_000), project: 'vantor-hub' },
    })
    expect(res.status).toBe(413)
    expect(res.body.detail).toBe('Слишком большой запрос.')
  })

  it('refuses a bad page number in a list query', async () => {
    const res = await call(svc.base, '/api/support/tickets/?page=0', { token: player })
    expect(res.status).toBe(400)
    expect(res.body.detail).toMatch(/^page:/)
  })

  it('keeps the record after a valid PATCH and changes only what was sent', async () => {
    const res = await call(svc.base, '/api/account/user/', { method: 'PATCH', token: player, body: { nightmode: true } })
    expect(res.status).toBe(200)
    expect(res.body).toMatchObject({ nightmode: true, is_public: true, nickname: 'player' })
    expect((await call(svc.base, '/api/account/user/', { token: player })).body.nightmode).toBe(true)
  })
})

describe('CORS', () => {
  it.each(['vantor://localhost', 'http://127.0.0.1:8766', 'http://localhost:8766'])(
    'lets %s call with credentials and the Authorization header',
    async (origin) => {
      const pre = await fetch(`${svc.base}/api/account/user/`, {
        method: 'OPTIONS',
        headers: { Origin: origin, 'Access-Control-Request-Method': 'PATCH', 'Access-Control-Request-Headers': 'authorization,content-type' },
      })
      expect(pre.status).toBe(204)
      expect(pre.headers.get('access-control-allow-origin')).toBe(origin)
      expect(pre.headers.get('access-control-allow-credentials')).toBe('true')
      expect(pre.headers.get('access-control-allow-headers')).toMatch(/Authorization/)
      expect(pre.headers.get('access-control-allow-methods')).toMatch(/PATCH/)

      const res = await call(svc.base, '/api/account/user/', { token: player, headers: { Origin: origin } })
      expect(res.headers.get('access-control-allow-origin')).toBe(origin)
    },
  )

  it('gives a foreign origin nothing to read', async () => {
    const pre = await fetch(`${svc.base}/api/account/user/`, {
      method: 'OPTIONS',
      headers: { Origin: 'https://evil.example', 'Access-Control-Request-Method': 'GET' },
    })
    expect(pre.headers.get('access-control-allow-origin')).toBeNull()
    const res = await call(svc.base, '/api/account/user/', { token: player, headers: { Origin: 'https://evil.example' } })
    expect(res.headers.get('access-control-allow-origin')).toBeNull()
  })

  it('marks failures with CORS headers too, so the client can read their detail', async () => {
    const res = await call(svc.base, '/api/account/user/', { headers: { Origin: 'http://127.0.0.1:8766' } })
    expect(res.status).toBe(401)
    expect(res.headers.get('access-control-allow-origin')).toBe('http://127.0.0.1:8766')
  })
})
