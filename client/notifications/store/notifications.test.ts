import { beforeEach, describe, expect, it, vi } from 'vitest'
import { useAuthStore } from '@/core/stores/auth'
import { freshStoreLayer } from '@/tests/support/pinia'
import { withTestServer } from '@/tests/support/testServer'
import { useNotificationsStore, type NotificationRecord } from './notifications'

const server = withTestServer()
const item = (id: number, is_read: boolean): NotificationRecord => ({ id, is_read, title: `N${id}` })

beforeEach(() => {
  freshStoreLayer()
  for (const level of ['log', 'warn', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => {})
  server.on('POST /api/notifications/inbox/1/read/', { status: 200, body: { success: true } })
  server.on('POST /api/notifications/inbox/2/read/', { status: 200, body: { success: true } })
})

describe('the notifications store', () => {
  it('answers the signed-out values without asking the service', async () => {
    const store = useNotificationsStore()
    store.unreadCount = 5
    expect(await store.fetchUnreadCount()).toBe(0)
    expect(await store.fetchInbox()).toEqual([])
    expect(await store.markAsRead(1)).toBe(false)
    expect(await store.markAllAsRead()).toBe(0)
    expect(await store.fetchSettings()).toBeNull()
    expect(await store.patchPreferences([])).toBeNull()
    expect(server.received).toHaveLength(0)
  })

  it.each([
    ['an unread item', 2, [item(1, false)], 1, 1],
    ['an already read item', 2, [item(1, true)], 1, 2],
    ['a read item while the count is 0', 0, [item(1, true)], 1, 0],
    ['an unread item while the count is 0', 0, [item(1, false)], 1, 0],
    ['an item the page does not hold', 3, [item(1, false)], 2, 3],
  ])('marking %s read', async (_name, count, inbox, id, expectedCount) => {
    useAuthStore().setToken('tok')
    const store = useNotificationsStore()
    store.unreadCount = count
    store.inbox = inbox
    expect(await store.markAsRead(id)).toBe(true)
    expect(store.unreadCount).toBe(expectedCount)
    expect(store.inbox.find((n) => n.id === 1)!.is_read).toBe(id === 1 || inbox[0].is_read)
  })

  it('keeps everything as it was when marking read fails', async () => {
    useAuthStore().setToken('tok')
    const store = useNotificationsStore()
    store.unreadCount = 1
    store.inbox = [item(7, false)]
    expect(await store.markAsRead(7)).toBe(false)
    expect([store.unreadCount, store.inbox[0].is_read]).toEqual([1, false])
  })

  it('keeps a failed inbox load visible when a failed count answers after it', async () => {
    useAuthStore().setToken('tok')
    server.on('GET /api/notifications/inbox/', (r) =>
      r.path.includes('page_size=1') ? { status: 500, body: {}, delayMs: 100 } : { status: 500, body: {} },
    )
    const store = useNotificationsStore()
    await Promise.all([store.fetchInbox(), store.fetchUnreadCount()])
    expect(store.error).toBe('Не удалось загрузить количество уведомлений')
    expect(store.inboxError).toBe('Не удалось загрузить уведомления')
    server.on('GET /api/notifications/inbox/', { status: 200, body: { results: [], count: 0 } })
    await store.fetchInbox()
    expect(store.inboxError).toBeNull()
  })

  it('shows the newest filter\'s answer even when an older request answers last', async () => {
    useAuthStore().setToken('tok')
    server.on('GET /api/notifications/inbox/', (r) =>
      r.path.includes('unread=1')
        ? { status: 200, body: { results: [item(1, false)], count: 1 } }
        : { status: 200, body: { results: [item(1, false), item(2, true)], count: 2 }, delayMs: 150 },
    )
    const store = useNotificationsStore()
    const all = store.fetchInbox()
    await store.fetchInbox({ unreadOnly: true })
    await all
    expect(store.inbox.map((n) => n.id)).toEqual([1])
    expect(store.inboxUnreadOnly).toBe(true)
  })
})
