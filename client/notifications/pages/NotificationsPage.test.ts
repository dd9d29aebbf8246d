import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter, type Router } from 'vue-router'
import { useAuthStore } from '@/core/stores/auth'
import { installWidgets } from '@/core/ui/widgets'
import { freshStoreLayer } from '@/tests/support/pinia'
import { withTestServer } from '@/tests/support/testServer'
import NotificationsPage from './NotificationsPage.vue'


// The machine may be busy with other suites: a slow answer is not a failure.
const waitFor = <T,>(check: () => T) => vi.waitFor(check, { timeout: 10_000 })
const server = withTestServer()

/** 25 notifications, newest first; the first `unread` of them unread. */
function inbox(unread: number) {
  const all = Array.from({ length: 25 }, (_, i) => ({
    id: 25 - i,
    is_read: i >= unread,
    title: `Уведомление ${25 - i}`,
    body: i === 0 ? 'Друг принял заявку' : '',
    type_code: i === 0 ? 'friend_request_accepted' : i === 1 ? 'chat_unread_reminder' : 'system',
    type_title: i === 0 ? 'Новые друзья' : '',
    data: {},
    created_at: new Date(Date.now() - i * 3_600_000).toISOString(),
  }))
  server.on('GET /api/notifications/inbox/', (r) => {
    const q = new URL(r.path, server.base).searchParams
    const page = Number(q.get('page') ?? 1)
    const size = Number(q.get('page_size') ?? 20)
    const list = q.get('unread') === '1' ? all.filter((n) => !n.is_read) : all
    return { status: 200, body: { results: list.slice((page - 1) * size, page * size), count: list.length, page, page_size: size } }
  })
  return all
}

let router: Router
async function openPage(): Promise<VueWrapper> {
  const pinia = freshStoreLayer()
  useAuthStore().setToken('tok-1')
  router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: { render: () => null } }] })
  await router.push('/user/notifications')
  const wrapper = mount(NotificationsPage, { global: { plugins: [pinia, router, { install: installWidgets }] }, attachTo: document.body })
  await waitFor(() => expect(wrapper.findAll('.notification-item').length).toBeGreaterThan(0))
  return wrapper
}

const titles = (w: VueWrapper) => w.findAll('.notification-item__title').map((t) => t.text().replace('Не прочитано: ', ''))
const button = (w: VueWrapper, label: string) => w.findAll('button').find((b) => b.text() === label)

beforeEach(() => {
  for (const level of ['log', 'warn', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => {})
})
afterEach(() => {
  document.body.innerHTML = ''
  vi.useRealTimers()
  vi.restoreAllMocks()
})

describe('the notification centre', () => {
  it('pages 20 then 25 with "Показать ещё", and the unread tab shows only unread items with its badge', async () => {
    const all = inbox(3)
    const w = await openPage()
    expect(titles(w)).toHaveLength(20)
    expect(w.find('.notification-item').text()).toContain('Друг принял заявку')
    expect(w.find('.notification-item').text()).toContain('Новые друзья')
    expect(w.find('time').text()).toBe('только что')
    await button(w, 'Показать ещё')!.trigger('click')
    await waitFor(() => expect(titles(w)).toHaveLength(25))
    expect(button(w, 'Показать ещё')).toBeUndefined()

    expect(w.findAll('[role="tab"]')[1].text()).toBe('Непрочитанные 3')
    await w.findAll('[role="tab"]')[1].trigger('click')
    await waitFor(() => expect(titles(w)).toEqual(all.slice(0, 3).map((n) => n.title)))
    expect(w.findAll('.notification-item--unread')).toHaveLength(3)
    w.unmount()
  })

  it('shows "99+" on the unread tab above 99', async () => {
    inbox(1)
    server.on('GET /api/notifications/inbox/?unread=1&page=1&page_size=1', { status: 200, body: { results: [], count: 150 } })
    const w = await openPage()
    await waitFor(() => expect(w.findAll('[role="tab"]')[1].text()).toBe('Непрочитанные 99+'))
    w.unmount()
  })

  it.each([
    ['an unread friend notification: read mark, then the friends page', 25, true, '/user/friends'],
    ['an unread chat reminder without a thread: read mark, the page stays', 24, true, '/user/notifications'],
    ['a read notification of another kind: no call, the page stays', 20, false, '/user/notifications'],
  ])('a click on %s', async (_name, id, marks, path) => {
    inbox(2)
    server.on(`POST /api/notifications/inbox/${id}/read/`, { status: 200, body: { success: true } })
    const w = await openPage()
    await w.find(`[data-testid="notification-${id}"]`).trigger('click')
    const marked = () => server.received.some((r) => r.path === `/api/notifications/inbox/${id}/read/`)
    if (marks) await waitFor(() => expect(marked()).toBe(true))
    await flushPromises()
    expect(router.currentRoute.value.path).toBe(path)
    expect(marked()).toBe(marks)
    if (marks) expect(w.find(`[data-testid="notification-${id}"]`).classes()).not.toContain('notification-item--unread')
    w.unmount()
  })

  it('reloads the first page every 30 s, dropping pages added by "Показать ещё", and stops when left', async () => {
    inbox(0)
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] })
    const w = await openPage()
    await button(w, 'Показать ещё')!.trigger('click')
    await waitFor(() => expect(titles(w)).toHaveLength(25))
    const loads = () => server.received.filter((r) => r.path.includes('page_size=20')).length
    const before = loads()
    vi.advanceTimersByTime(30_000)
    await waitFor(() => expect(titles(w)).toHaveLength(20))
    expect(loads()).toBe(before + 1)
    w.unmount()
    vi.advanceTimersByTime(90_000)
    await flushPromises()
    expect(loads()).toBe(before + 1)
  })

  it('shows the empty texts of each filter, and a failed first load with "Повторить"', async () => {
    server.on('GET /api/notifications/inbox/', { status: 500, body: { detail: 'Сервис недоступен' } })
    const pinia = freshStoreLayer()
    useAuthStore().setToken('tok-1')
    router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: { render: () => null } }] })
    const w = mount(NotificationsPage, { global: { plugins: [pinia, router, { install: installWidgets }] }, attachTo: document.body })
    await waitFor(() => expect(w.find('[data-state="error"]').exists()).toBe(true))
    expect(w.text()).toContain('Не удалось загрузить уведомления')

    server.on('GET /api/notifications/inbox/', { status: 200, body: { results: [], count: 0, page: 1, page_size: 20 } })
    await button(w, 'Повторить')!.trigger('click')
    await waitFor(() => expect(w.text()).toContain('Пока ни одного уведомления.'))
    await w.findAll('[role="tab"]')[1].trigger('click')
    await waitFor(() => expect(w.text()).toContain('Нет непрочитанных уведомлений.'))
    w.unmount()
  })
})
