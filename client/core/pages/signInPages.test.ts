import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { mountClient } from '../../tests/support/client'
import { withTestServer, UNREACHABLE, useServiceBase, type Answer } from '../../tests/support/testServer'
import { useAuthStore } from '../stores/auth'
import { useUserStore } from '../stores/user'

const server = withTestServer()
let assign: ReturnType<typeof vi.spyOn>

beforeEach(() => {
  localStorage.clear()
  assign = vi.spyOn(window.location, 'assign').mockImplementation(() => {})
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => vi.restoreAllMocks())

const open = (path: string) => mountClient(path)

describe('sign-in page', () => {
  it('shows its texts under its title', async () => {
    const { wrapper } = await open('/account/auth')
    expect(document.title).toBe('Войти в аккаунт | Вантор')
    expect(wrapper.find('h1').text()).toBe('Войти в Вантор')
    expect(wrapper.text()).toContain('Аккаунт и пароль теперь общие на всех проектах Вантора. Входите через единый аккаунт.')
    expect(wrapper.find('a[title="На главную"]').attributes('href')).toBe('/')
    wrapper.unmount()
  })

  it.each([
    ['the address', '/account/auth?ref=%20friend42%20', null, '/api/auth/sso/login/?ref=friend42'],
    ['local storage when the address has none', '/account/auth', '  kept-ref ', '/api/auth/sso/login/?ref=kept-ref'],
    ['local storage when the address gives a blank one', '/account/auth?ref=%20%20', 'kept-ref', '/api/auth/sso/login/?ref=kept-ref'],
    ['nowhere', '/account/auth', '   ', '/api/auth/sso/login/'],
  ])('passes the referral from %s and leaves for the sign-on site', async (_name, path, stored, expectedCall) => {
    if (stored !== null) localStorage.setItem('vantor_referral', stored)
    server.on('GET /api/auth/sso/login/', { status: 200, body: { authorize_url: 'http://127.0.0.1:8765/sso/authorize?state=s1' } })
    const { wrapper } = await open(path)
    await wrapper.find('button').trigger('click')
    await vi.waitFor(() => expect(assign).toHaveBeenCalled())

    expect(server.received.map((r) => r.path)).toEqual([expectedCall])
    expect(server.received[0].headers.authorization).toBeUndefined()
    expect(assign).toHaveBeenCalledWith('http://127.0.0.1:8765/sso/authorize?state=s1')
    expect(wrapper.find('button').attributes('disabled')).toBeDefined()
    wrapper.unmount()
  })

  it.each<[string, Answer | 'network', string | RegExp]>([
    ['the service reason', { status: 503, body: { detail: 'Вход временно недоступен' } }, 'Вход временно недоступен'],
    ['no authorize_url', { status: 200, body: {} }, 'SSO не вернул authorize_url'],
    ['an address that is not a web page', { status: 200, body: { authorize_url: 'javascript:alert(1)' } }, 'SSO не вернул authorize_url'],
    ['an unreachable service, in words of the client', 'network', /^Нет связи с Вантором/],
    ['a failing service without a reason', { status: 502, raw: '<html>Bad Gateway</html>' }, /^Сервис Вантора сейчас не может ответить/],
  ])('shows %s in red under the button and can try again', async (_name, answer, message) => {
    if (answer === 'network') useServiceBase(UNREACHABLE)
    else server.on('GET /api/auth/sso/login/', answer)
    const { wrapper } = await open('/account/auth')
    await wrapper.find('button').trigger('click')
    await vi.waitFor(() => expect(wrapper.find('[role="alert"]').exists()).toBe(true))

    expect(wrapper.find('[role="alert"]').text()).toMatch(message)
    expect(wrapper.find('button').attributes('disabled')).toBeUndefined()
    expect(assign).not.toHaveBeenCalled()
    wrapper.unmount()
  })
})

describe('sign-on callback page', () => {
  it.each(['/auth/callback?code=abc', '/auth/callback?state=xyz', '/auth/callback'])('without code or state (%s) sends nothing', async (path) => {
    const { wrapper } = await open(path)
    expect(document.title).toBe('Вход в аккаунт | Вантор')
    expect(wrapper.find('[role="alert"]').text()).toBe('В URL нет code/state. Войди заново.')
    // Give a stray request time to arrive before stating that none was sent.
    await new Promise((resolve) => setTimeout(resolve, 50))
    expect(server.received).toHaveLength(0)
    wrapper.unmount()
  })

  it('stores the token, forgets the previous user and lands on the dashboard', async () => {
    localStorage.setItem('user', JSON.stringify({ user: { nickname: 'previous-user' } }))
    server.on('POST /api/auth/sso/callback/', { status: 200, body: { access_token: 'fresh-token' } })
    server.on('GET /api/account/user/', (req) =>
      req.headers.authorization === 'Bearer fresh-token'
        ? { status: 200, body: { nickname: 'gamer_1234', is_staff: false } }
        : { status: 401, body: { detail: 'Недопустимый токен.' } },
    )
    const { router, wrapper } = await open('/auth/callback?code=c1&state=s1')
    await vi.waitFor(() => expect(wrapper.find('[data-testid="nickname"]').exists()).toBe(true))

    expect(JSON.parse(server.received[0].body)).toEqual({ code: 'c1', state: 's1' })
    expect(server.received[0].headers.authorization).toBeUndefined()
    expect(useAuthStore().accessToken).toBe('fresh-token')
    expect(router.currentRoute.value.fullPath).toBe('/user/dashboard')
    expect(wrapper.find('[data-testid="nickname"]').text()).toBe('@gamer_1234')
    expect(useUserStore().user.nickname).toBe('gamer_1234')
    wrapper.unmount()
  })

  it.each<[string, Answer, string]>([
    ['the service reason', { status: 400, body: { detail: 'Код входа уже использован.' } }, 'Код входа уже использован.'],
    ['no token in the answer', { status: 200, body: { token: 'x' } }, 'Не получили access_token от бэка'],
  ])('shows %s and offers the way back', async (_name, answer, message) => {
    server.on('POST /api/auth/sso/callback/', answer)
    const { router, wrapper } = await open('/auth/callback?code=c1&state=s1')
    await vi.waitFor(() => expect(wrapper.find('[role="alert"]').exists()).toBe(true))
    expect(wrapper.find('[role="alert"]').text()).toBe(message)
    expect(useAuthStore().accessToken).toBeNull()

    const back = wrapper.findAll('button').find((b) => b.text() === 'На страницу входа')!
    await back.trigger('click')
    await vi.waitFor(() => expect(router.currentRoute.value.path).toBe('/account/auth'))
    wrapper.unmount()
  })
})

describe('start page', () => {
  it.each([
    [null, '/account/auth'],
    ['tok', '/user/dashboard'],
  ])('with token %s goes to %s', async (token, expected) => {
    if (token) localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: token }))
    server.on('GET /api/account/user/', { status: 200, body: { nickname: 'player' } })
    const { router, wrapper } = await open('/')
    await vi.waitFor(() => expect(router.currentRoute.value.path).toBe(expected))
    wrapper.unmount()
  })
})
