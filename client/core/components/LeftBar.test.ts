import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { ref } from 'vue'
import { createMemoryHistory } from 'vue-router'
import { useChatStore } from '@/social/stores/chat'
import { useFriendsStore } from '@/social/stores/friends'
import { useNotificationsStore } from '@/notifications/store/notifications'
import { freshStoreLayer } from '../../tests/support/pinia'
import { withTestServer } from '../../tests/support/testServer'
import { USER_DATA_KEY } from '../layout/userData'
import { createAppRouter } from '../router'
import { useAuthStore } from '../stores/auth'
import type { UserRecord } from '../stores/user'
import LeftBar from './LeftBar.vue'

const server = withTestServer()

beforeEach(() => {
  localStorage.clear()
  document.body.className = ''
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
})

const PLAYER: UserRecord = { id: 1, nickname: 'player', nightmode: false, user_configs: { vantor_level: 7 } }

function answerBadges(incoming: number, threads: unknown[], unread: number) {
  server.on('GET /api/chat/friends/requests/', { status: 200, body: { incoming: Array.from({ length: incoming }, (_, i) => ({ id: i + 1, from_user: 10 + i })), outgoing: [] } })
  server.on('GET /api/chat/threads/', { status: 200, body: threads })
  server.on('GET /api/notifications/inbox/', { status: 200, body: { results: [], count: unread, page: 1, page_size: 1 } })
  // The guard of the "/user" pages verifies the token.
  server.on('GET /api/account/user/', { status: 200, body: PLAYER })
}

async function mountBar(options: { path?: string; token?: string | null; user?: UserRecord | null } = {}) {
  const pinia = freshStoreLayer()
  if (options.token) useAuthStore().setToken(options.token)
  const router = createAppRouter(createMemoryHistory())
  await router.push(options.path ?? '/games')
  const userData = ref<UserRecord | null>(options.user === undefined ? PLAYER : options.user)
  const wrapper = mount(LeftBar, { global: { plugins: [pinia, router], provide: { [USER_DATA_KEY as symbol]: userData } }, attachTo: document.body })
  await flushPromises()
  return { wrapper, router, userData }
}

const calls = (path: string) => server.received.filter((r) => r.path.split('?')[0] === path).length

describe('badges', () => {
  it('show incoming requests on two entries, unread messages and unread notifications', async () => {
    answerBadges(2, [{ id: 1, unread_count: 2 }, { id: 2, unread_count: '3' }, { id: 3, unread_count: 'много' }], 6)
    const { wrapper } = await mountBar({ path: '/user/dashboard', token: 'tok' })
    await vi.waitFor(() => expect(wrapper.find('[data-badge="notifications"]').exists()).toBe(true))

    const badgeOf = (title: string) => wrapper.findAll('.menu__entry').find((e) => e.text().startsWith(title))?.find('.menu__badge')
    expect(badgeOf('Актуальное')?.text()).toBe('2')
    expect(badgeOf('Друзья')?.text()).toBe('2')
    expect(badgeOf('Сообщения')?.text()).toBe('5')
    expect(badgeOf('Уведомления')?.text()).toBe('6')
    expect(badgeOf('Библиотека игр')?.exists() ?? false).toBe(false)
    wrapper.unmount()
  })

  it('show nothing for counts of zero', async () => {
    answerBadges(0, [{ id: 1, unread_count: 0 }], 0)
    const { wrapper } = await mountBar({ path: '/user/dashboard', token: 'tok' })
    await vi.waitFor(() => {
      expect(useChatStore().initialized).toBe(true)
      expect(useFriendsStore().lastFetch).not.toBeNull()
      expect(calls('/api/notifications/inbox/')).toBe(1)
      expect(useNotificationsStore().loadingUnread).toBe(false)
    })
    await flushPromises()
    expect(wrapper.findAll('.menu__badge')).toHaveLength(0)
    wrapper.unmount()
  })
})

describe('signed-in data', () => {
  it('loads and polls the unread count only while signed in, and stops on sign-out', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] })
    answerBadges(1, [{ id: 1, unread_count: 4 }], 3)
    const { wrapper, router } = await mountBar({ token: null, user: null })
    vi.advanceTimersByTime(65_000)
    await flushPromises()
    expect(server.received).toHaveLength(0)

    useAuthStore().setToken('tok')
    await vi.waitFor(() => expect(server.received).toHaveLength(3))
    expect(calls('/api/chat/friends/requests/')).toBe(1)
    expect(calls('/api/chat/threads/')).toBe(1)
    expect(server.received.find((r) => r.path.startsWith('/api/notifications/inbox/'))?.path).toBe(
      '/api/notifications/inbox/?unread=1&page=1&page_size=1',
    )

    vi.advanceTimersByTime(30_000)
    await vi.waitFor(() => expect(calls('/api/notifications/inbox/')).toBe(2))
    vi.advanceTimersByTime(30_000)
    await vi.waitFor(() => expect(calls('/api/notifications/inbox/')).toBe(3))
    await vi.waitFor(() => expect(wrapper.find('[data-badge="messages"]').exists()).toBe(true))

    // The session ends elsewhere (a 401 seen by a page).
    useAuthStore().logout()
    await flushPromises()
    const before = server.received.length
    vi.advanceTimersByTime(120_000)
    await flushPromises()
    await new Promise((resolve) => setTimeout(resolve, 30))
    expect(server.received).toHaveLength(before)
    expect(useChatStore().threads).toEqual([])
    expect(useNotificationsStore().unreadCount).toBe(0)
    expect(wrapper.findAll('.menu__badge').filter((b) => b.attributes('data-badge') !== 'friendRequests')).toHaveLength(0)
    expect(router.currentRoute.value.path).toBe('/games')
    wrapper.unmount()
  })

  it('"Выход" ends the session, empties the badges and stops the poll', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] })
    answerBadges(2, [{ id: 1, unread_count: 4 }], 3)
    const { wrapper, router } = await mountBar({ token: 'tok', path: '/user/friends' })
    await vi.waitFor(() => expect(wrapper.findAll('.menu__badge').length).toBeGreaterThan(0))

    await wrapper.findAll('button').find((b) => b.text() === 'Выход')!.trigger('click')
    await vi.waitFor(() => expect(router.currentRoute.value.path).toBe('/account/auth'))
    const before = server.received.length
    vi.advanceTimersByTime(120_000)
    await new Promise((resolve) => setTimeout(resolve, 30))
    expect(server.received).toHaveLength(before)
    expect(useAuthStore().accessToken).toBeNull()
    expect(useFriendsStore().incomingRequests).toEqual([])
    expect(useChatStore().totalUnread).toBe(0)
    expect(useNotificationsStore().unreadCount).toBe(0)
    expect(wrapper.findAll('.menu__badge')).toHaveLength(0)
    expect(JSON.parse(localStorage.getItem('friends-store')!)).toEqual({ friends: [], incomingRequests: [], outgoingRequests: [], lastFetch: null })
    wrapper.unmount()
  })

  it('stops the poll when the bar goes away', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] })
    answerBadges(0, [], 0)
    const { wrapper } = await mountBar({ token: 'tok' })
    await vi.waitFor(() => expect(server.received).toHaveLength(3))
    wrapper.unmount()
    vi.advanceTimersByTime(120_000)
    await new Promise((resolve) => setTimeout(resolve, 30))
    expect(server.received).toHaveLength(3)
  })
})

describe('dark theme', () => {
  const switchOf = (wrapper: Awaited<ReturnType<typeof mountBar>>['wrapper']) => wrapper.find('[data-testid="theme-switch"]')

  it('follows the user record and never writes it by itself', async () => {
    answerBadges(0, [], 0)
    const { wrapper, userData } = await mountBar({ token: 'tok', user: null })
    expect(document.body.classList.contains('black-theme')).toBe(false)
    userData.value = { ...PLAYER, nightmode: true }
    await flushPromises()
    expect(switchOf(wrapper).attributes('aria-checked')).toBe('true')
    // The root element too, where the widget set's colour variables live.
    expect([document.body, document.documentElement].map((el) => el.classList.contains('black-theme'))).toEqual([true, true])
    expect(server.received.filter((r) => r.method === 'PATCH')).toHaveLength(0)
    wrapper.unmount()
    expect([document.body, document.documentElement].map((el) => el.classList.contains('black-theme'))).toEqual([false, false])
  })

  it('saves a change with PATCH "user/"', async () => {
    answerBadges(0, [], 0)
    server.on('PATCH /api/account/user/', { status: 200, body: { ...PLAYER, nightmode: true } })
    const { wrapper, userData } = await mountBar({ token: 'tok' })
    await switchOf(wrapper).trigger('click')
    await vi.waitFor(() => expect(server.received.some((r) => r.method === 'PATCH')).toBe(true))
    await flushPromises()
    const patch = server.received.find((r) => r.method === 'PATCH')!
    expect(JSON.parse(patch.body)).toEqual({ nightmode: true })
    expect(patch.headers.authorization).toBe('Bearer tok')
    expect(document.body.classList.contains('black-theme')).toBe(true)
    expect(userData.value?.nightmode).toBe(true)
    wrapper.unmount()
  })

  it('returns to the previous position when the save fails', async () => {
    answerBadges(0, [], 0)
    server.on('PATCH /api/account/user/', { status: 500, body: { detail: 'Ошибка сервера' } })
    const { wrapper } = await mountBar({ token: 'tok' })
    await switchOf(wrapper).trigger('click')
    expect(document.body.classList.contains('black-theme')).toBe(true)
    await vi.waitFor(() => expect(switchOf(wrapper).attributes('aria-checked')).toBe('false'))
    expect(document.body.classList.contains('black-theme')).toBe(false)
    expect(useAuthStore().accessToken).toBe('tok')
    wrapper.unmount()
  })
})

describe('menu links', () => {
  it('open their page in the client on a plain click and mark it; a click with Ctrl is the browser\'s', async () => {
    answerBadges(0, [], 0)
    const { wrapper, router } = await mountBar({ path: '/games', token: 'token' })
    const entry = (title: string) => wrapper.findAll('a.menu__entry').find((e) => e.text().startsWith(title))!

    const ctrl = new MouseEvent('click', { button: 0, ctrlKey: true, cancelable: true, bubbles: true })
    entry('Библиотека игр').element.dispatchEvent(ctrl)
    expect(ctrl.defaultPrevented).toBe(false)
    expect(router.currentRoute.value.path).toBe('/games')

    await entry('Библиотека игр').trigger('click', { button: 0 })
    // The page's guard asks the service about the session first.
    await vi.waitFor(() => expect(router.currentRoute.value.path).toBe('/user/library'))
    await flushPromises()
    expect(entry('Библиотека игр').attributes('aria-current')).toBe('page')
    wrapper.unmount()
  })
})
