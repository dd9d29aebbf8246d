import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter, type Router } from 'vue-router'
import { withTestServer, UNREACHABLE, useServiceBase, type Answer } from '../../tests/support/testServer'
import { setCurrentRouter } from '../router/current'
import { useAuthStore } from '../stores/auth'
import { onSessionEnd, registerUserBoundStore } from '../stores/session'
import { useUserStore } from '../stores/user'
import { chatApiRequest, chatApiUpload } from './chatApi'
import { serviceRequest } from './direct'
import { ApiError, errorText } from './errors'
import { FAILURE_TEXTS, kindOf, type FailureKind } from './failure'
import { authJsonHeaders } from './headers'
import { supportApiRequest } from './supportApi'
import { checkSession, useAccountApi } from './useAccountApi'
import { useAdminApi } from './useAdminApi'

type Outcome = 200 | 401 | 403 | 500 | 'network'
const outcomes: Outcome[] = [200, 401, 403, 500, 'network']

const kinds: Record<Exclude<Outcome, 200>, FailureKind> = { 401: 'refused', 403: 'forbidden', 500: 'fault', network: 'unreachable' }

const answers: Record<Exclude<Outcome, 'network'>, Answer> = {
  200: { status: 200, body: { nickname: 'player', ok: true } },
  401: { status: 401, body: { detail: 'Недопустимый токен.' } },
  403: { status: 403, body: { detail: 'Нет доступа.' } },
  500: { status: 500, body: { detail: 'Сбой сервиса.' } },
}

const server = withTestServer()
let router: Router
const laterStoreReset = vi.fn()
const timerStop = vi.fn()

beforeAll(async () => {
  registerUserBoundStore('games', laterStoreReset)
})

beforeEach(async () => {
  laterStoreReset.mockClear()
  timerStop.mockClear()
  setActivePinia(createPinia())
  useAuthStore().setToken('tok-1')
  useUserStore().setUser({ nickname: 'player' })
  router = createRouter({
    history: createMemoryHistory(),
    routes: [
      { path: '/user/admin/games', component: {} },
      { path: '/account/auth', component: {} },
    ],
  })
  await router.push('/user/admin/games')
  setCurrentRouter(router)
})
afterEach(() => {
  setCurrentRouter(null)
  vi.restoreAllMocks()
})

function arrange(outcome: Outcome, route: string) {
  if (outcome === 'network') {
    useServiceBase(UNREACHABLE)
    return
  }
  useServiceBase(server.base)
  server.on(route, answers[outcome])
}

function sessionEnded() {
  return useAuthStore().accessToken === null && Object.keys(useUserStore().user).length === 0 && laterStoreReset.mock.calls.length === 1
}

describe.each(['useAccountApi', 'useAdminApi'] as const)('%s', (helper) => {
  const call = helper === 'useAccountApi' ? () => useAccountApi('user/') : () => useAdminApi('users/')
  const route = helper === 'useAccountApi' ? 'GET /api/account/user/' : 'GET /api/admin/users/'

  it.each(outcomes)('outcome %s', async (outcome) => {
    onSessionEnd(timerStop)
    arrange(outcome, route)
    const result = await call()
    await new Promise((r) => setTimeout(r, 0))

    expect(result.pending.value).toBe(false)
    if (outcome === 200) {
      expect(result.data.value).toEqual(answers[200].body)
      expect(result.error.value).toBeNull()
      expect(server.received[0].headers.authorization).toBe('Bearer tok-1')
      expect(server.received[0].headers['content-type']).toBe('application/json')
      return
    }
    const error = result.error.value
    expect(error).toBeInstanceOf(ApiError)
    expect(result.data.value).toBeNull()
    expect(error?.kind).toBe(kinds[outcome])
    if (outcome === 'network') {
      expect(error?.status).toBeUndefined()
      // The technical message stays on the error for the console; the user reads the kind's text.
      expect(error?.message).toMatch(/ECONNREFUSED|fetch/i)
      expect(errorText(error, 'fallback')).toBe(FAILURE_TEXTS.unreachable)
    } else {
      expect(error).toMatchObject({ status: outcome, statusCode: outcome, response: { status: outcome }, data: answers[outcome].body })
      expect(errorText(error, 'fallback')).toBe((answers[outcome].body as { detail: string }).detail)
    }
    expect(sessionEnded()).toBe(outcome === 401)
    expect(timerStop).toHaveBeenCalledTimes(outcome === 401 ? 1 : 0)
    // Only the admin area leaves for the sign-in page; account pages stay where they are.
    const expectedPath = outcome === 401 && helper === 'useAdminApi' ? '/account/auth' : '/user/admin/games'
    expect(router.currentRoute.value.path).toBe(expectedPath)
  })

  it('a late 401 for a token replaced by a new sign-in leaves the new session alone', async () => {
    useServiceBase(server.base)
    server.on(route, { ...answers[401], delayMs: 150 })
    const pending = call()
    await vi.waitFor(() => expect(server.received).toHaveLength(1))
    useAuthStore().setToken('tok-2')
    const result = await pending
    expect(result.error.value?.status).toBe(401)
    expect(useAuthStore().accessToken).toBe('tok-2')
    expect(laterStoreReset).not.toHaveBeenCalled()
  })

  it('refresh repeats the call and keeps earlier data after a failure', async () => {
    useServiceBase(server.base)
    server.on(route, answers[200])
    const result = await call()
    server.on(route, answers[500])
    await result.refresh()
    expect(server.received).toHaveLength(2)
    expect(result.data.value).toEqual(answers[200].body)
    expect(result.error.value?.status).toBe(500)
  })
})

describe('checkSession', () => {
  it.each(outcomes)('outcome %s', async (outcome) => {
    arrange(outcome, 'GET /api/account/user/')
    const result = await checkSession()
    expect(result).toEqual(
      outcome === 200 ? { isAuthenticated: true, data: answers[200].body } : { isAuthenticated: false, data: null, failure: kinds[outcome] },
    )
    // Verification only reports; ending the session is the guard's decision.
    expect(useAuthStore().accessToken).toBe('tok-1')
  })

  it('sends nothing without a token', async () => {
    useServiceBase(server.base)
    useAuthStore().logout()
    expect(await checkSession()).toEqual({ isAuthenticated: false, data: null })
    expect(server.received).toHaveLength(0)
  })
})

describe('chatApiRequest', () => {
  it.each(outcomes)('outcome %s', async (outcome) => {
    const assign = vi.spyOn(window.location, 'assign').mockImplementation(() => {})
    vi.spyOn(console, 'warn').mockImplementation(() => {})
    vi.spyOn(console, 'error').mockImplementation(() => {})
    arrange(outcome, 'GET /api/chat/friends/')
    const result = await chatApiRequest('friends/')

    if (outcome === 403) {
      expect(result).toEqual({ data: { error: 'Требуется авторизация' }, kind: 'forbidden' })
      expect(assign).toHaveBeenCalledWith('/account/auth')
      expect(console.warn).toHaveBeenCalledWith('Не авторизован, редирект на /account/auth')
      return
    }
    expect(assign).not.toHaveBeenCalled()
    if (outcome === 'network') {
      expect(result).toEqual({ status: 500, ok: false, kind: 'unreachable', data: { error: FAILURE_TEXTS.unreachable } })
      expect(console.error).toHaveBeenCalledWith('Chat API error:', expect.anything())
    } else {
      // A 401 of the social root says nothing about the session.
      const kind = outcome === 200 ? {} : { kind: outcome === 401 ? 'invalid' : kinds[outcome] }
      expect(result).toEqual({ status: outcome, ok: outcome === 200, data: answers[outcome].body, ...kind })
    }
    // The social root never ends the session by itself.
    expect(useAuthStore().accessToken).toBe('tok-1')
  })

  it('answers a body that is not JSON as a failure', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    useServiceBase(server.base)
    server.on('DELETE /api/chat/friends/remove/3/', { status: 200, raw: '<html>oops</html>' })
    const result = await chatApiRequest('friends/remove/3/', 'DELETE')
    expect(result).toEqual({ status: 500, ok: false, kind: 'fault', data: { error: FAILURE_TEXTS.fault } })
  })

  it.each([
    [204, true],
    [200, true],
    [404, false],
  ])('reads an empty %s answer as an empty record with ok %s', async (status, ok) => {
    useServiceBase(server.base)
    server.on('DELETE /api/chat/friends/remove/3/', { status, raw: '' })
    const result = await chatApiRequest('friends/remove/3/', 'DELETE')
    expect(result).toEqual(ok ? { status, ok, data: {} } : { status, ok, data: {}, kind: 'notFound' })
  })

  it('sends the body as JSON except on GET', async () => {
    useServiceBase(server.base)
    server.on('GET /api/chat/threads/', { status: 200, body: [] })
    server.on('POST /api/chat/friends/send/', { status: 201, body: { success: true } })
    await chatApiRequest('threads/', 'GET', { ignored: true })
    await chatApiRequest('friends/send/', 'POST', { to_user_id: 5, message: 'привет' })
    expect(server.received.map((r) => [r.method, r.body])).toEqual([
      ['GET', ''],
      ['POST', JSON.stringify({ to_user_id: 5, message: 'привет' })],
    ])
  })
})

describe('chatApiUpload', () => {
  it('posts multipart form data with the file and the present extra fields', async () => {
    useServiceBase(server.base)
    server.on('POST /api/chat/messages/upload-image/', { status: 201, body: { id: 9 } })
    const file = new File(['PNGDATA'], 'cat.png', { type: 'image/png' })
    const result = await chatApiUpload('messages/upload-image/', 'image', file, { thread_id: 4, caption: null })

    expect(result).toEqual({ status: 201, ok: true, data: { id: 9 } })
    const sent = server.received[0]
    expect(sent.headers['content-type']).toMatch(/^multipart\/form-data; boundary=/)
    expect(sent.headers.authorization).toBe('Bearer tok-1')
    expect(sent.body).toContain('name="image"; filename="cat.png"')
    expect(sent.body).toContain('PNGDATA')
    expect(sent.body).toMatch(/name="thread_id"\r\n\r\n4\r\n/)
    expect(sent.body).not.toContain('caption')
  })

  it.each([
    [403, { status: 403, ok: false, data: { detail: 'Нет доступа.' } }],
    ['network', { status: 500, ok: false }],
  ] as const)('outcome %s has no redirect and never throws', async (outcome, expected) => {
    const assign = vi.spyOn(window.location, 'assign').mockImplementation(() => {})
    vi.spyOn(console, 'error').mockImplementation(() => {})
    arrange(outcome, 'POST /api/chat/messages/upload-gif/')
    const result = await chatApiUpload('messages/upload-gif/', 'gif', new Blob(['GIF89a']), { thread_id: 1 })
    expect(result).toMatchObject(expected)
    expect(assign).not.toHaveBeenCalled()
    if (outcome === 'network') expect(console.error).toHaveBeenCalledWith('Upload error:', expect.anything())
  })
})

describe.each([
  ['supportApiRequest', () => supportApiRequest('/tickets/', { query: { page: 2, per_page: 10 } }), 'GET /api/support/tickets/?page=2&per_page=10'],
  ['direct calls', () => serviceRequest(`${server.base}/api/game/public/12`), 'GET /api/game/public/12'],
] as const)('%s', (_name, call, route) => {
  it.each(outcomes)('outcome %s', async (outcome) => {
    arrange(outcome, route)
    if (outcome === 'network' && _name === 'direct calls') {
      // The direct call names its own address; point it somewhere unreachable.
      await expect(serviceRequest(`${UNREACHABLE}/api/game/public/12`)).rejects.toBeInstanceOf(ApiError)
      return
    }
    const pending = call()
    if (outcome === 200) {
      await expect(pending).resolves.toEqual(answers[200].body)
      expect(server.received[0].path).toBe(route.split(' ')[1])
      return
    }
    const error = await pending.then(
      () => null,
      (e: unknown) => e,
    )
    expect(error).toBeInstanceOf(ApiError)
    // Neither the support desk's nor the game root's 401 speaks for the session.
    expect(kindOf(error)).toBe(outcome === 401 ? 'invalid' : kinds[outcome])
    if (outcome !== 'network') expect(error).toMatchObject({ status: outcome, data: answers[outcome].body })
    expect(useAuthStore().accessToken).toBe('tok-1')
  })
})

describe('common headers', () => {
  it('leave out the authorisation while nobody is signed in', async () => {
    useServiceBase(server.base)
    useAuthStore().logout()
    server.on('GET /api/game/search/', { status: 200, body: [] })
    await serviceRequest(`${server.base}/api/game/search/`, { query: { query: 'zelda' } })
    expect(server.received[0].headers.authorization).toBeUndefined()
    expect(server.received[0].path).toBe('/api/game/search/?query=zelda')
  })

  it.each([
    ['tok', { 'Content-Type': 'application/json', Authorization: 'Bearer tok' }],
    ['', { 'Content-Type': 'application/json' }],
    [null, { 'Content-Type': 'application/json' }],
  ])('authJsonHeaders(%j)', (token, expected) => {
    expect(authJsonHeaders(token)).toEqual(expected)
  })

  it('sign-on calls go without the token even when one is held', async () => {
    useServiceBase(server.base)
    server.on('GET /api/auth/sso/login/', { status: 200, body: { authorize_url: 'http://x' } })
    await serviceRequest(`${server.base}/api/auth/sso/login/`, { anonymous: true })
    expect(server.received[0].headers.authorization).toBeUndefined()
  })
})

describe('credentials', () => {
  it.each([
    ['/api/notifications/inbox/', 'include'],
    ['/api/notifications/devices/register/', 'include'],
    ['/api/ecosystem/waits/', 'include'],
    ['/api/ecosystem/waits/hub/', 'include'],
    ['/api/game/search/', undefined],
    ['/api/account/user/', undefined],
    ['/api/support/tickets/', undefined],
  ])('%s is sent with credentials %s', async (path, expected) => {
    useServiceBase(server.base)
    server.on(`GET ${path}`, { status: 200, body: {} })
    const fetchSpy = vi.spyOn(globalThis, 'fetch')
    await serviceRequest(`${server.base}${path}`)
    expect(server.received).toHaveLength(1)
    expect(fetchSpy.mock.calls[0][1]?.credentials).toBe(expected)
  })
})
