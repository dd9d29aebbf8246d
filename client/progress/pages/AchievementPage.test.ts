import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { installWidgets } from '@/core/ui/widgets'
import { freshStoreLayer } from '../../tests/support/pinia'
import { withTestServer } from '../../tests/support/testServer'
import AchievementPage from './AchievementPage.vue'

const server = withTestServer()

let wrapper: VueWrapper | null = null
beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => {
  wrapper?.unmount()
  wrapper = null
})

const LINK = {
  id: 31,
  content: 'Подробный разбор маршрута',
  link_url: 'https://guides.example.org/route',
  link_title: 'Гайд по маршруту',
  created_at: '2026-03-05T18:30:00Z',
  game_hours: 41.6,
  user: { id: 8, nickname: 'trophy_hunter' },
  author_status: { platinum_status: 'platinum_success', finish_status: 'finish_success' },
  comment_types: [{ comment_type: 'useful_link', positive_votes: 4, negative_votes: 1 }],
}
const SCRIPT_LINK = {
  id: 32,
  content: 'Жми сюда',
  link_url: 'javascript:alert(1)',
  link_title: 'Не ссылка',
  created_at: '2026-03-04T10:00:00Z',
  user: { id: 9, nickname: 'spammer' },
  comment_types: [{ comment_type: 'useful_link', positive_votes: 2, negative_votes: 0 }],
}

async function open() {
  server.on('GET /api/game/public/5', { status: 200, body: { id: 5, title: 'Маяк' } })
  server.on('GET /api/game/public/5/achievements/stats/', { status: 200, body: { total_players: 7 } })
  server.on('GET /api/game/public/achievement/77/', { status: 200, body: { id: 77, title: 'Смотритель', site_stats: { achieved_players: 3 } } })
  server.on('GET /api/game/public/achievement/77/comments/', { status: 200, body: [LINK, SCRIPT_LINK] })
  const pinia = freshStoreLayer()
  const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/games/:id/achivements/view/:achievementId', component: AchievementPage }] })
  await router.push('/games/5/achivements/view/77')
  wrapper = mount({ template: '<RouterView />' }, { global: { plugins: [pinia, router, { install: installWidgets }] }, attachTo: document.body })
  await vi.waitFor(() => expect(wrapper!.findAll('.ach-useful__card')).toHaveLength(2))
  await flushPromises()
  return wrapper
}

describe('the cards of useful comments', () => {
  it('name the author with the badge, the date and the hours, and open a web link in a new window', async () => {
    const w = await open()
    const [card, spam] = w.findAll('.ach-useful__card')
    const byline = card.get('[data-testid="comment-byline"]')
    expect(byline.text()).toMatch(/^trophy_hunter\s*\d{2}\.\d{2}\.26 \d{2}:\d{2} · 42 ч\.$/)
    expect(byline.get('[role="img"]').attributes('aria-label')).toBe('Этот игрок получил платину')

    const link = card.get('.ach-useful__link a')
    expect([link.text(), link.attributes('href'), link.attributes('target')]).toEqual(['Гайд по маршруту', 'https://guides.example.org/route', '_blank'])
    // An address that is not a web one stays words.
    expect(spam.find('.ach-useful__link a').exists()).toBe(false)
    expect(spam.get('.ach-useful__link').text()).toBe('Не ссылка')
    // The same line as in the discussion below.
    const inDiscussion = w.findAll('[data-testid="comment"]')[0].get('[data-testid="comment-byline"]')
    expect(inDiscussion.text()).toBe(byline.text())
  })

  it('print the players\' share with a decimal comma', async () => {
    const w = await open()
    expect(w.text()).toContain('Получили 42,9% игроков (3/7)')
  })
})
