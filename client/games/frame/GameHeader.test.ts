import { flushPromises, mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import PrimeVue from 'primevue/config'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { useSupportStore } from '@/core/stores/support'
import { withTestServer } from '../../tests/support/testServer'
import GameHeader from './GameHeader.vue'

const server = withTestServer()
let container: HTMLElement


beforeEach(() => {
  setActivePinia(createPinia())
  container = document.createElement('div')
  container.className = 'main-content'
  document.body.appendChild(container)
})
afterEach(() => {
  container.remove()
  vi.restoreAllMocks()
})

const HEADER = {
  image: '/media/covers/5.svg',
  release_year: 2021,
  game_modes: ['Одиночная игра'],
  cooperative: true,
  finish_success_count: 0,
  players_last_week: 12,
  platform_achievements: { Steam: 40, Amiga: 3 },
  genres: [{ id: 1, title: 'Экшен' }],
}

/** Mounts the header and waits until its record's answer has been handled. */
async function mountHeader(game = { id: 5, title: 'Harbor' }, props = {}, failing = false) {
  const wrapper = mount(GameHeader, {
    props: { gameData: game, ...props },
    slots: { 'main-bottom': '<p class="bottom">низ</p>', subtitle: '<p class="sub">подзаголовок</p>' },
    global: { plugins: [PrimeVue] },
    attachTo: document.body,
  })
  const error = failing ? vi.spyOn(console, 'error').mockImplementation(() => {}) : null
  await vi.waitFor(() => {
    if (error) expect(error).toHaveBeenCalled()
    else expect(wrapper.find('[data-testid="game-title"] small').exists()).toBe(true)
  })
  await flushPromises()
  return wrapper
}

async function scrollTo(top: number) {
  container.scrollTop = top
  container.dispatchEvent(new Event('scroll'))
  await new Promise((resolve) => setTimeout(resolve, 40))
}

describe('gameHeader', () => {
  it('collapses to 60 px after one pixel of scrolling and stays collapsed at the top', async () => {
    server.on('GET /api/game/public/5/header/', { status: 200, body: HEADER })
    const wrapper = await mountHeader()
    expect(wrapper.emitted('height-change')).toEqual([[450]])
    expect(wrapper.text()).toContain('можно играть вместе')
    expect(wrapper.find('.sub').exists()).toBe(true)

    await scrollTo(1)
    await scrollTo(0)
    expect(wrapper.emitted('height-change')).toEqual([[450], [60]])
    expect(wrapper.attributes('data-stage')).toBe('2')
    // Collapsed: the title, the cover, the bug button and the bottom area only.
    expect(wrapper.get('[data-testid="game-title"]').text()).toBe('Harbor(2021)')
    expect(wrapper.find('.bottom').exists()).toBe(true)
    for (const gone of ['.sub', '[data-testid="game-facts"]', '[data-testid="game-genres"]']) {
      expect(wrapper.find(gone).exists(), gone).toBe(false)
    }
    expect(wrapper.find('[data-testid="bug-report"]').exists()).toBe(true)
    wrapper.unmount()
  })

  it('shows the facts it has, the platform counts and the genres; no finish count of 0', async () => {
    server.on('GET /api/game/public/5/header/', { status: 200, body: HEADER })
    const wrapper = await mountHeader()
    const facts = wrapper.get('[data-testid="game-facts"]')
    expect(facts.text()).not.toContain('чел прошли')
    expect(facts.text()).toContain('12 чел играют')
    expect(facts.findAll('li').slice(-2).map((li) => [li.attributes('title'), li.find('i').exists(), li.text()])).toEqual([
      ['Steam', true, '40'],
      ['Amiga', false, '3'],
    ])
    expect(wrapper.get('[data-testid="game-genres"]').text()).toBe('Экшен')
    wrapper.unmount()
  })

  it('hides facts and genres on the achievements page', async () => {
    server.on('GET /api/game/public/5/header/', { status: 200, body: HEADER })
    const wrapper = await mountHeader(undefined, { isAchievementsPage: true })
    expect(wrapper.find('[data-testid="game-facts"]').exists()).toBe(false)
    expect(wrapper.find('[data-testid="game-genres"]').exists()).toBe(false)
    wrapper.unmount()
  })

  it('without its record shows the title and the big image, and the bug button opens the form', async () => {
    server.on('GET /api/game/public/7/header/', { status: 500, body: { detail: 'Сбой' } })
    const wrapper = await mountHeader({ id: 7, big_image: '/media/heroes/7.svg' } as never, {}, true)
    expect(wrapper.get('[data-testid="game-title"]').text()).toBe('')
    expect(wrapper.get('[data-testid="game-header-background"]').attributes('src')).toBe(`${server.base}/media/heroes/7.svg`)
    await wrapper.get('[data-testid="bug-report"]').trigger('click')
    const support = useSupportStore()
    expect([support.isOpen, support.view]).toEqual([true, 'create'])
    expect(support.prefill).toEqual({ category: 'bug', subject: 'Баг в игре: игра', message: 'Игра: игра (ID 7)\n\nОписание проблемы:\n' })
    wrapper.unmount()
  })
})
