import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { Component } from 'vue'
import { createMemoryHistory, createRouter, type Router } from 'vue-router'
import { useAuthStore } from '@/core/stores/auth'
import { installWidgets } from '@/core/ui/widgets'
import { freshStoreLayer } from '../../../tests/support/pinia'
import { withTestServer } from '../../../tests/support/testServer'
import ChatPage from './ChatPage.vue'
import CommentsPage from './CommentsPage.vue'
import UserPage from './UserPage.vue'

const server = withTestServer()

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {})
})

let router: Router
let mounted: VueWrapper | null = null
afterEach(() => {
  mounted?.unmount()
  mounted = null
})
async function openPage(page: Component, pattern: string, path: string, firstCall: string): Promise<VueWrapper> {
  const pinia = freshStoreLayer()
  useAuthStore().setToken('staff-token')
  router = createRouter({ history: createMemoryHistory(), routes: [{ path: pattern, component: page }, { path: '/:any(.*)*', component: { render: () => null } }] })
  await router.push(path)
  const wrapper = mount({ template: '<RouterView />' }, { global: { plugins: [pinia, router, { install: installWidgets }] }, attachTo: document.body })
  mounted = wrapper
  // The page's own call, not a late one of an earlier test.
  await vi.waitFor(() => expect(server.received.some((r) => r.path.startsWith(firstCall))).toBe(true))
  await flushPromises()
  return wrapper
}
const queryOf = (path: string) => Object.fromEntries(new URL(path, 'http://x').searchParams)
const headings = (w: VueWrapper) => w.findAll('h2').map((h) => h.text())

describe('user page', () => {
  const RECORD = { nickname: 'nightowl', display_name: 'Сова', is_active: true, steam_key: true, configs: { vantor_level: 12, steam_key_error: 'bad key' } }
  const answerAll = (overrides: Record<string, unknown> = {}) => {
    server.on('GET /api/admin/users/7/', { status: 200, body: RECORD })
    server.on('GET /api/admin/users/7/games/', { status: 200, body: { count: 0, results: [] } })
    server.on('GET /api/admin/users/7/timeline/', { status: 200, body: { statuses: [], notes: [] } })
    server.on('GET /api/admin/users/7/payments/', { status: 200, body: { subscriptions: [], payments: [] } })
    for (const [route, answer] of Object.entries(overrides)) server.on(route, answer as never)
  }

  it('reads all four together with one time stamp and shows each card that answered', async () => {
    answerAll({ 'GET /api/admin/users/7/payments/': { status: 500, body: { detail: 'Сбой' } } })
    const wrapper = await openPage(UserPage, '/user/admin/users/:id', '/user/admin/users/7', '/api/admin/users/7/')
    await vi.waitFor(() => expect(headings(wrapper)).toContain('Активность'))
    const reads = server.received.filter((r) => r.path.startsWith('/api/admin/users/7/')).map((r) => queryOf(r.path))
    expect(reads).toHaveLength(4)
    expect(new Set(reads.map((q) => q._)).size).toBe(1)
    expect(reads.find((q) => q.page_size)?.page_size).toBe('50')
    // The failed payments read leaves its card out and nothing else.
    expect(headings(wrapper)).toEqual(['Аккаунт', 'Уровни и счётчики', 'Игры пользователя', 'Активность'])
    expect(wrapper.text()).toContain('Нет истории игр')
    expect(wrapper.text()).toContain('✓ есть')
  })

  it.each([
    ['no configs', { configs: null }, false, []],
    ['only a key error', { configs: { steam_key_error: 'bad key' } }, true, []],
    ['a PSN error with a key error', { configs: { ps_error: 'private', steam_key_error: 'bad key' } }, true, ['PSN sync error', 'Steam key error']],
  ])('%s', async (_name, patch, levels, badges) => {
    answerAll({ 'GET /api/admin/users/7/': { status: 200, body: { ...RECORD, ...patch } } })
    const wrapper = await openPage(UserPage, '/user/admin/users/:id', '/user/admin/users/7', '/api/admin/users/7/')
    await vi.waitFor(() => expect(headings(wrapper)).toContain('Аккаунт'))
    expect(headings(wrapper).includes('Уровни и счётчики')).toBe(levels)
    expect(wrapper.findAll('.p-tag').map((t) => t.text()).filter((t) => t.includes('error'))).toEqual(badges)
  })
})

describe('comments page', () => {
  const ROWS = [
    { id: 1, author_id: 3, author_nickname: 'pixel_fox', content: '<b>жирный</b>', link_url: 'javascript:alert(1)', link_title: 'гайд' },
    { id: 2, author_id: 3, author_nickname: 'pixel_fox', content: 'ok', link_url: 'https://guides.example.org/a', parent_comment: 1, replies_count: 2 },
  ]

  it('loads once filtered by the address, links only web addresses and clears the achievement alone', async () => {
    server.on('GET /api/admin/achievement-comments/', { status: 200, body: { results: ROWS, count: 2 } })
    const wrapper = await openPage(CommentsPage, '/user/admin/comments', '/user/admin/comments?achievement_id=7&author_id=3', '/api/admin/achievement-comments/')
    // Only this page's calls: a read of an earlier test may still land here.
    const reads = () => server.received.filter((r) => r.path.startsWith('/api/admin/achievement-comments/'))
    expect(reads()).toHaveLength(1)
    expect(queryOf(reads()[0].path)).toMatchObject({ achievement_id: '7', author_id: '3' })

    expect(wrapper.text()).toContain('<b>жирный</b>')
    const links = wrapper.findAll('a').filter((a) => a.attributes('target') === '_blank')
    expect(links.map((a) => [a.attributes('href'), a.attributes('rel')])).toEqual([['https://guides.example.org/a', 'noopener noreferrer']])
    expect(wrapper.text()).toContain('↳ ответ на коммент #1')
    expect(wrapper.find('a[href="/user/admin/users/3"]').text()).toBe('@pixel_fox')

    // What the staff member typed and ticked stays when the achievement filter goes.
    await wrapper.get('[data-testid="admin-search"]').setValue('спам')
    await vi.waitFor(() => expect(reads()).toHaveLength(2), { timeout: 3000 })
    await wrapper.get('#comments-with-link').setValue(true)
    await vi.waitFor(() => expect(reads()).toHaveLength(3))
    await wrapper.findAll('button').find((b) => b.text() === 'сбросить')!.trigger('click')
    await vi.waitFor(() => expect(reads()).toHaveLength(4))
    await flushPromises()
    expect(queryOf(reads()[3].path)).toMatchObject({ author_id: '3', search: 'спам', with_link: 'true' })
    expect(queryOf(reads()[3].path)).not.toHaveProperty('achievement_id')
    expect(router.currentRoute.value.query).toEqual({ author_id: '3' })
    expect(wrapper.text()).not.toContain('Фильтр: achievement_id')
    // The list was not made anew: nothing else was read, and the search field still holds the text.
    expect(reads()).toHaveLength(4)
    expect((wrapper.get('[data-testid="admin-search"]').element as HTMLInputElement).value).toBe('спам')
  })
})

describe('chat page', () => {
  const messages = (from: number, n: number) =>
    Array.from({ length: n }, (_, i) => ({ id: from - i, sender_id: 1, sender_nickname: 'nightowl', timestamp: '2026-03-07T10:00:00Z', message_type: 'TEXT', content: `m${from - i}` }))

  it('pages 51 messages as 1 – 50 and 51 – 51', async () => {
    server.on('GET /api/admin/chat/threads/5/', { status: 200, body: { id: 5, thread_type: 'GROUP', name: 'Рейд', participants: [{ id: 1, nickname: 'nightowl' }], messages_count: 51 } })
    server.on('GET /api/admin/chat/threads/5/messages/', (req) =>
      queryOf(req.path).page === '2' ? { status: 200, body: { results: messages(1, 1), count: 51 } } : { status: 200, body: { results: messages(51, 50), count: 51 } },
    )
    const wrapper = await openPage(ChatPage, '/user/admin/chat/:id', '/user/admin/chat/5', '/api/admin/chat/threads/5/messages/')
    await vi.waitFor(() => expect(wrapper.find('[data-testid="chat-pager"]').text()).toBe('1 – 50 из 51'))
    await vi.waitFor(() => expect(wrapper.text()).toContain('Групповой чат, 51 сообщений'))
    const button = (label: string) => wrapper.findAll('.pager button').find((b) => b.text().includes(label))!
    expect(button('Назад').attributes('disabled')).toBeDefined()
    await button('Вперёд').trigger('click')
    await vi.waitFor(() => expect(wrapper.find('[data-testid="chat-pager"]').text()).toBe('51 – 51 из 51'))
    await vi.waitFor(() => expect(wrapper.findAll('.message').map((m) => m.find('.message__text').text())).toEqual(['m1']))
    expect(button('Вперёд').attributes('disabled')).toBeDefined()
    expect(queryOf(server.received.at(-1)!.path)).toMatchObject({ page: '2', page_size: '50' })
  })
})
