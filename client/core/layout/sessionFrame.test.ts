// The frame of the client on a bad day: it paints before the session check answers, shows the
// stored user meanwhile, and keeps the user signed in through an outage with one calm banner.
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory } from 'vue-router'
import App from '../App.vue'
import { DEVICE_KEY } from '../device'
import { createAppRouter } from '../router'
import { installWidgets } from '../ui/widgets'
import { useAuthStore } from '../stores/auth'
import { freshStoreLayer } from '../../tests/support/pinia'
import { withTestServer, UNREACHABLE, useServiceBase } from '../../tests/support/testServer'

const server = withTestServer()
let wrapper: VueWrapper | null = null

beforeEach(() => {
  localStorage.clear()
  localStorage.setItem('auth', JSON.stringify({ isAuthenticated: true, accessToken: 'tok-1' }))
  localStorage.setItem('user', JSON.stringify({ user: { id: 1, nickname: 'stored_nick' } }))
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => {
  wrapper?.unmount()
  wrapper = null
  vi.restoreAllMocks()
})

/** Starts the client the way it starts for real: mounted at once, the first navigation still under way. */
function start(path: string) {
  const pinia = freshStoreLayer()
  const history = createMemoryHistory()
  history.replace(path)
  const router = createAppRouter(history)
  wrapper = mount(App, {
    global: { plugins: [pinia, router, { install: installWidgets }], provide: { [DEVICE_KEY as symbol]: { isMobile: false } } },
    attachTo: document.body,
  })
  return { router, page: wrapper }
}

const nickname = (page: VueWrapper) => page.find('[data-testid="user-nickname"]')

describe('the frame before and without the service', () => {
  it('paints the bar with the stored user and a skeleton while the session check waits', async () => {
    server.on('GET /api/account/user/', { status: 200, body: { id: 1, nickname: 'fresh_nick' }, delayMs: 5000 })
    const { router, page } = start('/user/notifications')
    await vi.waitFor(() => expect(nickname(page).exists()).toBe(true), { timeout: 4000 })
    // The check has not answered yet.
    expect(router.currentRoute.value.path).toBe('/')
    expect(nickname(page).text()).toBe('@stored_nick')
    expect(page.find('[data-testid="page-skeleton"]').exists()).toBe(true)
    expect(page.text()).not.toContain('Авторизоваться')

    await vi.waitFor(() => expect(router.currentRoute.value.path).toBe('/user/notifications'), { timeout: 8000 })
    await vi.waitFor(() => expect(nickname(page).text()).toBe('@fresh_nick'))
    expect(page.find('[data-testid="page-skeleton"]').exists()).toBe(false)
  })

  it('keeps the user signed in through an outage, with a banner that goes when the service is back', async () => {
    useServiceBase(UNREACHABLE)
    const { router, page } = start('/user/notifications')
    await vi.waitFor(() => expect(page.find('[data-testid="connection-banner"]').exists()).toBe(true), { timeout: 8000 })
    await vi.waitFor(() => expect(router.currentRoute.value.path).toBe('/user/notifications'), { timeout: 8000 })
    const banner = page.get('[data-testid="connection-banner"]')
    expect(banner.text()).toContain('Нет связи с Вантором')
    expect(banner.text()).toMatch(/Следующая попытка в \d\d:\d\d:\d\d|Проверяем связь/)
    expect(nickname(page).text()).toBe('@stored_nick')
    expect(useAuthStore().accessToken).toBe('tok-1')

    useServiceBase(server.base)
    server.on('GET /api/account/user/', { status: 200, body: { id: 1, nickname: 'fresh_nick' } })
    await vi.waitFor(() => expect(page.find('[data-testid="connection-banner"] button').attributes('disabled')).toBeUndefined())
    await page.get('[data-testid="connection-banner"] button').trigger('click')
    await vi.waitFor(() => expect(page.find('[data-testid="connection-banner"]').exists()).toBe(false), { timeout: 4000 })
    await flushPromises()
    expect(nickname(page).text()).toBe('@fresh_nick')
    expect(router.currentRoute.value.path).toBe('/user/notifications')
  })
})
