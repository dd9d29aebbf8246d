import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { FakeSocket } from '@/tests/support/fakeSocket'
import { fakeShell, type FakeShell } from '@/core/desktop/fakeShell'
import { useAuthStore } from '@/core/stores/auth'
import { freshStoreLayer } from '@/tests/support/pinia'
import { withTestServer } from '@/tests/support/testServer'
import { notificationSocket, REGISTRATION_WAIT_MS, startNotificationChannel } from './channel'
import { useNotificationsStore } from './store/notifications'


const server = withTestServer()
const last = () => FakeSocket.last()
const unreadCalls = () => server.received.filter((r) => r.path.startsWith('/api/notifications/inbox/')).length
let shell: FakeShell | null = null

beforeEach(() => {
  FakeSocket.made = []
  vi.stubGlobal('WebSocket', FakeSocket)
  freshStoreLayer()
  for (const level of ['log', 'warn', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => {})
  server.on('GET /api/notifications/inbox/', { status: 200, body: { results: [], count: 3, page: 1, page_size: 1 } })
  server.on('POST /api/notifications/devices/register/', { status: 201, body: {} })
})
afterEach(() => {
  notificationSocket.disconnect()
  shell?.remove()
  shell = null
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

describe('the notification channel', () => {
  it('follows the session: opens with the token, closes on sign-out without coming back, opens again on sign-in', async () => {
    const auth = useAuthStore()
    auth.setToken('tok/1')
    await startNotificationChannel()
    expect(FakeSocket.made.map((s) => s.url)).toEqual([`${server.base.replace(/^http/, 'ws')}/ws/notifications/?token=tok%2F1`])
    // Outside the desktop shell no device is registered.
    expect(server.received).toHaveLength(0)

    auth.logout()
    await vi.waitFor(() => expect(last().closedWith).toEqual([1000, 'logout']))
    auth.setToken('tok-2')
    await vi.waitFor(() => expect(FakeSocket.made).toHaveLength(2))
    expect(last().url).toContain('token=tok-2')
  })

  it('refreshes the unread count for a notification frame, and for nothing else', async () => {
    useAuthStore().setToken('tok-1')
    await startNotificationChannel()
    last().open()

    last().receive('not json')
    last().receive(JSON.stringify({ type: 'chat_message', title: 'x' }))
    await new Promise((r) => setTimeout(r, 50))
    expect(unreadCalls()).toBe(0)

    last().receive(JSON.stringify({ type: 'notification', title: 'Новая заявка', body: '' }))
    await vi.waitFor(() => expect(useNotificationsStore().unreadCount).toBe(3))
    expect(unreadCalls()).toBe(1)
  })

  it('inside the desktop shell registers the device first and shows the frame as a desktop notification', async () => {
    shell = fakeShell({ 'notification.notificationPermissionGranted': () => true, 'notification.notify': () => null })
    shell.install()
    useAuthStore().setToken('tok-1')
    await startNotificationChannel()
    const register = server.received.find((r) => r.path === '/api/notifications/devices/register/')!
    expect(JSON.parse(register.body)).toMatchObject({ provider: 'websocket', device_label: 'Вантор Десктоп' })
    expect(JSON.parse(register.body).token).toMatch(/^[0-9a-f-]{36}$/)

    last().receive(JSON.stringify({ type: 'notification', title: '', body: 'Друг принял заявку' }))
    await vi.waitFor(() => expect(shell!.calls.some((c) => c.command === 'notification.notify')).toBe(true))
    expect(shell.calls.find((c) => c.command === 'notification.notify')!.args).toEqual({ options: { title: 'Вантор', body: 'Друг принял заявку' } })
    await vi.waitFor(() => expect(unreadCalls()).toBe(1))
  })

  it('reconnects after 2, 4, 8, 16, 32 s and then every 60 s, starts over after an open, and stops for 4401', async () => {
    useAuthStore().setToken('tok-1')
    await startNotificationChannel()
    vi.useFakeTimers()
    try {
      /** Drops the current socket and answers after how many ms the next one came. */
      const waitAfterDrop = (code = 1006) => {
        const before = FakeSocket.made.length
        last().drop(code)
        for (let ms = 1000; ms <= 120_000; ms += 1000) {
          vi.advanceTimersByTime(1000)
          if (FakeSocket.made.length > before) return ms
        }
        return null
      }
      last().open()
      expect([1, 2, 3, 4, 5, 6, 7].map(() => waitAfterDrop())).toEqual([2000, 4000, 8000, 16_000, 32_000, 60_000, 60_000])
      last().open()
      expect(waitAfterDrop()).toBe(2000)
      expect(waitAfterDrop(4401)).toBeNull()
    } finally {
      vi.useRealTimers()
    }
  })

  it('comes back at once when the browser is online again, but not once closed for a sign-out', async () => {
    useAuthStore().setToken('tok-1')
    await startNotificationChannel()
    last().open()
    last().drop()
    window.dispatchEvent(new Event('online'))
    expect(FakeSocket.made).toHaveLength(2)
    expect(last().url).toContain('token=tok-1')

    // What the session rule does on sign-out (its watcher belongs to the first test's store layer).
    notificationSocket.disconnect(1000, 'logout')
    window.dispatchEvent(new Event('online'))
    expect(FakeSocket.made).toHaveLength(2)
  })

  it('reloads the inbox after a notification with the filter the page shows, never widening "unread" to all', async () => {
    server.on('GET /api/notifications/inbox/', (r) => {
      const size = Number(new URL(r.path, server.base).searchParams.get('page_size'))
      return { status: 200, body: { results: [], count: 3, page: 1, page_size: size } }
    })
    useAuthStore().setToken('tok-1')
    const store = useNotificationsStore()
    await store.fetchInbox({ unreadOnly: true, pageSize: 20 })
    await startNotificationChannel()
    last().open()
    const inboxLoads = () => server.received.filter((r) => r.path.includes('page_size=20'))
    expect(inboxLoads()).toHaveLength(1)

    last().receive(JSON.stringify({ type: 'notification', title: 'Новая заявка' }))
    await vi.waitFor(() => expect(inboxLoads()).toHaveLength(2))
    expect(new URL(inboxLoads()[1].path, server.base).searchParams.get('unread')).toBe('1')
  })

  it('does not let an unreachable service hold the start-up in the shell', async () => {
    shell = fakeShell({})
    shell.install()
    server.on('POST /api/notifications/devices/register/', { status: 201, body: {}, delayMs: 60_000 })
    useAuthStore().setToken('tok-1')
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
    try {
      const started = startNotificationChannel()
      await vi.waitFor(() => expect(server.received.some((r) => r.path.endsWith('/devices/register/'))).toBe(true))
      await vi.advanceTimersByTimeAsync(REGISTRATION_WAIT_MS)
      await started
      expect(FakeSocket.made).toHaveLength(1)
    } finally {
      vi.useRealTimers()
    }
  })
})
