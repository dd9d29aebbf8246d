import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { AD_SCRIPT_SRC } from '../rules'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useAuthStore } from '@/core/stores/auth'
import { installWidgets } from '@/core/ui/widgets'
import { freshStoreLayer } from '../../tests/support/pinia'
import { withTestServer } from '../../tests/support/testServer'
import AdSlot from './AdSlot.vue'
import FriendRequestsCard from './FriendRequestsCard.vue'
import GameSection from './GameSection.vue'

const server = withTestServer()
let wrapper: VueWrapper | null = null
afterEach(() => wrapper?.unmount())

async function mountSigned(component: object, props: Record<string, unknown> = {}) {
  // The friends store keeps its lists on the device; each test starts from an empty one.
  localStorage.clear()
  const pinia = freshStoreLayer()
  useAuthStore().setToken('tok-1')
  const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: { render: () => null } }] })
  await router.push('/user/dashboard')
  wrapper = mount(component, { props, global: { plugins: [pinia, router, { install: installWidgets }] }, attachTo: document.body })
  await flushPromises()
  return wrapper
}

const entry = (id: number) => ({
  id,
  game_id: id,
  title: `Игра ${id}`,
  image: `/media/covers/${id}.svg`,
  current_status: 'Играю',
  total_hours: 3,
  latest_played: '2026-01-01',
  platform_info: [],
  game_configs: { game_favorite: false, game_hidden: false },
})

describe('game section', () => {
  const open = () => mountSigned(GameSection, { id: 'RecentGames', endpoint: 'recent-games/', title: 'Последние запущенные игры', description: 'd' })
  const cards = (w: VueWrapper) => w.findAll('[data-testid="user-game-card"]').length

  it.each([
    [8, 8, false],
    [9, 8, true],
  ])('%i entries show %i cards, more button %s', async (count, shown, more) => {
    server.on('POST /api/account/recent-games/', { status: 200, body: Array.from({ length: count }, (_, i) => entry(i + 1)) })
    const w = await open()
    await vi.waitFor(() => expect(cards(w)).toBe(shown))
    const button = w.findAll('button').find((b) => b.text() === 'Показать ещё')
    expect(button !== undefined).toBe(more)
    if (button) {
      await button.trigger('click')
      expect(cards(w)).toBe(count)
      expect(w.findAll('button').some((b) => b.text() === 'Показать ещё')).toBe(false)
    }
  })

  it.each([
    ['an empty list', { status: 200, body: [] }],
    ['an answer that is not a list', { status: 200, body: { results: [entry(1)] } }],
    ['a refused call', { status: 400, body: { detail: 'boom' } }],
  ])('%s hides the whole section', async (_name, answer) => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    server.on('POST /api/account/recent-games/', answer)
    const w = await open()
    await vi.waitFor(() => expect(w.find('[data-testid="game-placeholder"]').exists()).toBe(false))
    expect(w.find('[data-testid="section-RecentGames"]').exists()).toBe(false)
  })

  it('a failing service shows the section with its unreachable state, never as an empty list, and retries', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    server.on('POST /api/account/recent-games/', { status: 500, raw: 'Internal Server Error' })
    const w = await open()
    await vi.waitFor(() => expect(w.find('[data-testid="section-RecentGames"] [data-state="unreachable"]').exists()).toBe(true))
    server.on('POST /api/account/recent-games/', { status: 200, body: [entry(1)] })
    await w.get('[data-testid="section-RecentGames"] [data-state="unreachable"] button').trigger('click')
    await vi.waitFor(() => expect(w.find('[data-testid="section-RecentGames"] [data-state="unreachable"]').exists()).toBe(false))
    expect(w.find('[data-testid="section-RecentGames"]').exists()).toBe(true)
  })
})

describe('friend request card', () => {
  const incoming = Array.from({ length: 5 }, (_, i) => ({ id: i + 1, from_user: 100 + i, from_user_nickname: `p${i + 1}`, created_at: new Date().toISOString() }))

  it('five requests show three rows and the button for the two others', async () => {
    server.on('GET /api/chat/friends/requests/', { status: 200, body: { incoming, outgoing: [] } })
    const w = await mountSigned(FriendRequestsCard)
    await vi.waitFor(() => expect(w.findAll('[data-testid="friend-request"]')).toHaveLength(3))
    expect(w.get('[data-testid="requests-count"]').text()).toBe('5')
    expect(w.get('[data-testid="requests-more"]').text()).toBe('Ещё 2 заявки')
  })

  it("a refused accept shows the service's reason", async () => {
    server.on('GET /api/chat/friends/requests/', { status: 200, body: { incoming: incoming.slice(0, 1), outgoing: [] } })
    server.on('PATCH /api/chat/friends/accept/1/', { status: 400, body: { error: 'Заявка уже обработана' } })
    const w = await mountSigned(FriendRequestsCard)
    await vi.waitFor(() => expect(w.findAll('[data-testid="friend-request"]')).toHaveLength(1))
    await w.get('[aria-label="Принять заявку"]').trigger('click')
    await vi.waitFor(() => expect(w.find('[role="alert"]').exists()).toBe(true))
    expect(w.get('[role="alert"]').text()).toBe('Заявка уже обработана')
    expect(w.findAll('[data-testid="friend-request"]')).toHaveLength(1)
  })
})

describe('the advertising block', () => {
  it('adds the network script once and queues one drawing into its own element per block', async () => {
    const queue: Array<() => void> = []
    ;(window as unknown as { yaContextCb?: unknown }).yaContextCb = queue
    const first = mount(AdSlot, { props: { blockId: 'R-A-1-1' }, attachTo: document.body })
    const second = mount(AdSlot, { props: { blockId: 'R-A-1-2' }, attachTo: document.body })
    try {
      expect(document.querySelectorAll(`script[src="${AD_SCRIPT_SRC}"]`)).toHaveLength(1)
      expect(queue).toHaveLength(2)
      const render = vi.fn()
      ;(window as unknown as { Ya: unknown }).Ya = { Context: { AdvManager: { render } } }
      queue.forEach((draw) => draw())
      expect(render.mock.calls.map(([o]) => o)).toEqual([
        { blockId: 'R-A-1-1', renderTo: 'ad-block-R-A-1-1' },
        { blockId: 'R-A-1-2', renderTo: 'ad-block-R-A-1-2' },
      ])
      expect(document.getElementById('ad-block-R-A-1-1')).not.toBeNull()
    } finally {
      first.unmount()
      second.unmount()
      document.querySelectorAll(`script[src="${AD_SCRIPT_SRC}"]`).forEach((s) => s.remove())
    }
  })
})
