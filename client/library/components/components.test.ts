import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useServiceBase } from '../../tests/support/testServer'
import { entry, library } from '../tests/fixtures'
import { fakeIntersections } from '@/tests/support/intersection'
import type { LibraryEntry } from '../types'
import LibraryGrid from './LibraryGrid.vue'
import UserGameCard from './UserGameCard.vue'

const router = () => createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: { render: () => null } }] })

beforeEach(() => useServiceBase('http://127.0.0.1:8765'))
afterEach(() => vi.unstubAllGlobals())

describe('UserGameCard', () => {
  const card = (game: LibraryEntry, props: { pinned?: boolean; hidden?: boolean } = {}) =>
    mount(UserGameCard, { props: { game, ...props }, global: { plugins: [router()] } })

  it('links to the game, its progress, achievements and notes, inside the client', async () => {
    const r = router()
    const w = mount(UserGameCard, { props: { game: entry({ game_id: 77, title: 'Portal' }) }, global: { plugins: [r] } })
    const links = w.findAll('a').map((a) => [a.attributes('href'), a.attributes('aria-label') ?? a.text()])
    expect(links).toEqual([
      ['/games/77/my-progress', 'Открыть карточку игры Portal'],
      ['/games/77/my-progress', 'Мой прогресс'],
      ['/games/77/achivements', 'Достижения'],
      ['/games/77/my-notes', 'Заметки'],
    ])
    await w.get('[data-testid="card-hours"]').trigger('click', { button: 0 })
    await flushPromises()
    expect(r.currentRoute.value.fullPath).toBe('/games/77/my-progress')
    await w.findAll('a')[2].trigger('click', { button: 0 })
    await flushPromises()
    expect(r.currentRoute.value.fullPath).toBe('/games/77/achivements')
    // A click meant for a new tab is left to the browser.
    await w.findAll('a')[3].trigger('click', { button: 0, ctrlKey: true })
    await flushPromises()
    expect(r.currentRoute.value.fullPath).toBe('/games/77/achivements')
  })

  it('holds the cover back while asked to, keeps it once shown, and starts over for another game', async () => {
    const w = mount(UserGameCard, { props: { game: entry(), deferCover: true }, global: { plugins: [router()] } })
    expect(w.find('img').exists()).toBe(false)
    await w.setProps({ deferCover: false })
    expect(w.find('img').exists()).toBe(true)
    await w.setProps({ deferCover: true })
    expect(w.find('img').exists()).toBe(true)
    // Reused for another game while the grid still scrolls: that game's cover waits too.
    const next = entry({ title: 'Следующая' })
    await w.setProps({ game: next })
    expect(w.find('img').exists()).toBe(false)
    expect(w.find('.user-game-card__link').attributes('aria-label')).toBe('Открыть карточку игры Следующая')
    await w.setProps({ deferCover: false })
    await w.find('img').trigger('error')
    expect(w.find('.user-game-card__title').text()).toBe('Следующая')
    await w.setProps({ game: entry() })
    expect(w.find('img').exists()).toBe(true)
  })

  it.each([
    ['a relative path', '/media/covers/5.svg', 'http://127.0.0.1:8765/media/covers/5.svg'],
    ['a path without a slash', 'media/covers/5.svg', 'http://127.0.0.1:8765/media/covers/5.svg'],
    ['an absolute address', 'https://cdn.example/5.png', 'https://cdn.example/5.png'],
  ])('shows the cover from %s', (_name, image, src) => {
    const w = card(entry({ image }))
    expect(w.find('img').attributes('src')).toBe(src)
    expect(w.find('.user-game-card__title').exists()).toBe(false)
  })

  it('writes the title in the middle without a cover, or when the cover fails', async () => {
    expect(card(entry({ image: null, title: 'Без обложки' })).find('.user-game-card__title').text()).toBe('Без обложки')
    const w = card(entry({ title: 'Битая' }))
    await w.find('img').trigger('error')
    expect(w.find('img').exists()).toBe(false)
    expect(w.find('.user-game-card__title').text()).toBe('Битая')
  })

  it('shows bookmarks at their places, the rating, hours, launch, recency, status and platform', () => {
    const w = card(
      entry({
        perfect_status: true,
        is_recent: true,
        total_hours: 1500,
        latest_played: '2019-04-02',
        current_status: 'Пылится',
        latest_platform: 'PlayStation',
        configs: { game_finish: 'finish_success', rating: 'rating_great' },
      }),
      { pinned: true, hidden: true },
    )
    expect(w.findAll('[data-bookmark]').map((b) => [b.attributes('data-bookmark'), b.attributes('title'), b.attributes('style')])).toEqual([
      ['pinned', 'Закреплено', 'left: 8px;'],
      ['perfect', 'Совершенная игра', 'left: 32px;'],
    ])
    const rating = w.get('[data-testid="card-rating"]')
    expect([rating.text(), rating.attributes('title'), rating.attributes('style')]).toEqual(['отлично', 'Рейтинг: Отлично', 'color: #137213;'])
    expect(w.get('[data-testid="card-hours"]').text()).toBe('1.5k ч')
    expect(w.get('[data-testid="card-launch"]').text()).toBe('02.04.19')
    expect(w.get('[data-testid="card-launch"]').attributes('title')).toBe('Последний запуск: 02.04.2019')
    expect(w.find('[title="Свежий запуск"]').exists()).toBe(true)
    expect(w.find('[title="Пылится"] i').classes()).toContain('fa-play')
    expect(w.find('[title="Последняя платформа: PlayStation"] i').classes()).toContain('fa-playstation')
    expect(w.classes()).toContain('user-game-card--hidden')
  })

  it('leaves out what does not apply; an unknown status gets the question mark with its own text', () => {
    const w = card(entry({ current_status: 'Что-то новое', latest_played: '1970-01-01', latest_platform: '', total_hours: 0 }))
    expect(w.find('[data-bookmark]').exists()).toBe(false)
    expect(w.find('[data-testid="card-rating"]').exists()).toBe(false)
    expect(w.find('[title="Свежий запуск"]').exists()).toBe(false)
    expect(w.find('[title^="Последняя платформа"]').exists()).toBe(false)
    expect(w.get('[data-testid="card-launch"]').text()).toBe('нет запуска')
    expect(w.get('[data-testid="card-launch"]').attributes('title')).toBe('Нет данных о запуске')
    expect(w.get('[data-testid="card-hours"]').text()).toBe('0 ч')
    expect(w.find('[title="Что-то новое"] i').classes()).toContain('fa-circle-question')
    expect(w.classes()).not.toContain('user-game-card--hidden')
  })
})

describe('LibraryGrid', () => {
  const grid = (entries: LibraryEntry[], extra: Partial<{ loading: boolean; restartKey: number }> = {}) =>
    mount(LibraryGrid, {
      props: { entries, loading: false, restartKey: 0, isFavorite: () => false, isHidden: () => false, ...extra },
      global: { plugins: [router()] },
    })
  const cards = (w: ReturnType<typeof grid>) => w.findAll('[data-testid="user-game-card"]').length

  it('adds 56 cards each time its end comes near: 56, 112, 120', async () => {
    const io = fakeIntersections()
    const w = grid(library(120))
    await flushPromises()
    expect(cards(w)).toBe(56)
    io.reach()
    await flushPromises()
    expect(cards(w)).toBe(112)
    io.reach()
    await flushPromises()
    expect(cards(w)).toBe(120)
    io.reach()
    await flushPromises()
    expect(cards(w)).toBe(120)
    // Rendering a few hundred cards in the simulated document takes seconds on a busy machine.
  }, 60_000)

  it('does not grow while its end is out of reach, and starts over on a restart', async () => {
    const io = fakeIntersections()
    const list = library(200)
    const w = grid(list)
    io.leave()
    await flushPromises()
    expect(cards(w)).toBe(56)
    io.reach()
    io.reach()
    await flushPromises()
    expect(cards(w)).toBe(168)
    await w.setProps({ entries: list.slice(0, 150), restartKey: 1 })
    expect(cards(w)).toBe(56)
  }, 60_000)

  it('shows 32 skeleton cards while loading and the empty card for an empty list', async () => {
    fakeIntersections()
    const w = grid([], { loading: true })
    expect(w.findAll('[data-testid="library-skeleton"]')).toHaveLength(32)
    expect(w.find('[data-testid="library-empty"]').exists()).toBe(false)
    await w.setProps({ loading: false })
    expect(w.findAll('[data-testid="library-skeleton"]')).toHaveLength(0)
    const empty = w.get('[data-testid="library-empty"]')
    expect(empty.text()).toContain('Тут пока пусто!')
    expect(empty.text()).toContain('Возможно у тебя нет еще привязки к платформам')
    expect(empty.text()).toContain('проверь их на странице')
    expect(empty.get('a').attributes('href')).toBe('/user/profile')
    expect(empty.get('a').text()).toBe('Всё обо мне')
  })
})
