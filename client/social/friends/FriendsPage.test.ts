import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h } from 'vue'
import { createMemoryHistory, createRouter, type Router } from 'vue-router'
import { useAuthStore } from '@/core/stores/auth'
import ConfirmHost from '@/core/ui/ConfirmHost.vue'
import { installWidgets } from '@/core/ui/widgets'
import { freshStoreLayer } from '../../tests/support/pinia'
import { withTestServer } from '../../tests/support/testServer'
import FriendsPage from './FriendsPage.vue'

const server = withTestServer()

const FRIENDS = [
  { friendship_id: 1, friend_id: 11, friend_nickname: 'nightowl', vantor_level: 4, is_public: true, created_at: '2024-01-02T10:00:00Z' },
  { friendship_id: 2, friend_id: 12, friend_nickname: 'Sasha_K', vantor_level: 2, is_public: false },
]

function answerLists(overrides: Record<string, unknown> = {}) {
  server.on('GET /api/chat/friends/', { status: 200, body: FRIENDS })
  server.on('GET /api/chat/friends/requests/', {
    status: 200,
    body: { incoming: [{ id: 5, from_user: 20, from_user_nickname: 'pixel_fox', message: 'Привет!\nИграем?', created_at: new Date().toISOString() }], outgoing: [{ id: 6, to_user: 21, to_user_nickname: 'katya' }] },
  })
  server.on('GET /api/chat/friends/blocked/', {
    status: 200,
    body: [
      { id: 7, direction: 'outgoing', user_id: 30, nickname: 'grind_master', created_at: '2024-02-03T00:00:00Z' },
      { id: 8, direction: 'incoming', user_id: 31, nickname: 'retro_vlad' },
    ],
  })
  for (const [route, answer] of Object.entries(overrides)) server.on(route, answer as never)
}

let router: Router
async function openPage(path: string): Promise<VueWrapper> {
  const pinia = freshStoreLayer()
  useAuthStore().setToken('tok-1')
  router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: { render: () => null } }] })
  await router.push(path)
  const Host = defineComponent({ render: () => [h(FriendsPage), h(ConfirmHost)] })
  const wrapper = mount(Host, { global: { plugins: [pinia, router, { install: installWidgets }] }, attachTo: document.body })
  await vi.waitFor(() => expect(wrapper.find('[data-state="loading"]').exists()).toBe(false))
  await flushPromises()
  return wrapper
}

const tabLabels = (w: VueWrapper) => w.findAll('[role="tab"]').map((t) => [t.text(), t.attributes('aria-selected')])
const selectedTab = (w: VueWrapper) => w.findAll('[role="tab"]').findIndex((t) => t.attributes('aria-selected') === 'true')
const dialogButton = (label: string) =>
  [...document.querySelectorAll<HTMLButtonElement>('.p-confirmdialog button')].find((b) => b.textContent?.trim() === label)!

beforeEach(() => {
  localStorage.clear()
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => {
  document.body.innerHTML = ''
  vi.restoreAllMocks()
})

describe('friends page', () => {
  it('opens the tab the address names and follows its changes; labels count friends, incoming requests and own blocks', async () => {
    answerLists()
    const w = await openPage('/user/friends?tab=blocked')
    expect(tabLabels(w)).toEqual([
      ['Друзья (2)', 'false'],
      ['Заявки 1', 'false'],
      ['Заблокированные (1)', 'true'],
    ])
    expect(w.findAll('[data-testid="blocked-card"]').map((c) => c.text())).toEqual([expect.stringContaining('@grind_master')])
    expect(w.text()).toContain('Заблокирован 03.02.2024')

    await router.push('/user/friends?tab=requests')
    await flushPromises()
    expect(selectedTab(w)).toBe(1)
    const rows = w.findAll('[data-testid="friend-request"]')
    expect(rows.map((r) => r.attributes('data-direction'))).toEqual(['incoming', 'outgoing'])
    // The message is text with its line break kept, never markup.
    expect(rows[0].find('.request-item__message').element.textContent).toBe('Привет!\nИграем?')
    expect(rows[1].text()).toContain('От вас')

    await router.push('/user/friends?tab=Blocked')
    await flushPromises()
    expect(selectedTab(w)).toBe(0)
    w.unmount()
  })

  it('searches friends by nickname in any case and says when nobody matches', async () => {
    answerLists()
    const w = await openPage('/user/friends')
    const cards = () => w.findAll('[data-testid="friend-card"]').map((c) => c.find('h2').text())
    expect(cards()).toEqual(['@nightowl', '@Sasha_K'])
    await w.find('input[aria-label="Поиск друзей"]').setValue('sasha')
    expect(cards()).toEqual(['@Sasha_K'])
    await w.find('input[aria-label="Поиск друзей"]').setValue('никто')
    expect(w.find('[data-testid="friends-empty"]').text()).toBe('Друзья не найдены')
    // A hidden profile cannot be opened.
    await w.find('input[aria-label="Поиск друзей"]').setValue('')
    expect(w.findAll('button[aria-label="Профиль скрыт"]').map((b) => b.attributes('disabled'))).toEqual([''])
    w.unmount()
  })

  it('removes a friend only after the player agrees, and shows a refusal in the alert box', async () => {
    answerLists({ 'DELETE /api/chat/friends/remove/1/': { status: 204, raw: '' }, 'DELETE /api/chat/friends/remove/2/': { status: 404, body: { error: 'Дружба не найдена.' } } })
    const w = await openPage('/user/friends')
    const removeButtons = () => w.findAll('button[aria-label="Удалить из друзей"]')

    await removeButtons()[0].trigger('click')
    await vi.waitFor(() => expect(document.querySelector('.p-confirmdialog')?.textContent).toContain('Удалить nightowl из друзей?'))
    dialogButton('Отмена').click()
    await flushPromises()
    expect(server.received.filter((r) => r.method === 'DELETE')).toEqual([])

    await removeButtons()[0].trigger('click')
    await vi.waitFor(() => expect(dialogButton('Удалить')).toBeTruthy())
    dialogButton('Удалить').click()
    await vi.waitFor(() => expect(w.findAll('[data-testid="friend-card"]')).toHaveLength(1))

    await removeButtons()[0].trigger('click')
    await vi.waitFor(() => expect(dialogButton('Удалить')).toBeTruthy())
    dialogButton('Удалить').click()
    await vi.waitFor(() => expect(w.find('[role="alert"]').text()).toContain('Дружба не найдена.'))
    expect(w.findAll('[data-testid="friend-card"]')).toHaveLength(1)
    w.unmount()
  })

  it('shows a failed list with the reason and loads again on "Повторить"', async () => {
    answerLists({ 'GET /api/chat/friends/': { status: 409, body: { error: 'Сбой базы' } } })
    const w = await openPage('/user/friends')
    expect(w.find('[data-state="error"]').text()).toContain('Сбой базы')

    server.on('GET /api/chat/friends/', { status: 200, body: [] })
    await w.findAll('button').find((b) => b.text() === 'Повторить')!.trigger('click')
    await vi.waitFor(() => expect(w.find('[data-testid="friends-empty"]').text()).toContain('У вас пока нет друзей'))
    expect(w.text()).toContain('Добавляйте друзей через их публичные профили')
    w.unmount()
  })
})
