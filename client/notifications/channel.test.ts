import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { FakeSocket } from '@/tests/support/fakeSocket'
import { fakeShell, type FakeShell } from '@/core/desktop/fakeShell'
import { useAuthStore } from '@/core/stores/auth'
import { freshStoreLayer } from '@/tests/support/pinia'
import { withTestServer } from '@/tests/support/testServer'
import { notificationSocket, startNotificationChannel } from './channel'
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
    shell = fakeShell({ 'notification.notify': () => null })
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
})
