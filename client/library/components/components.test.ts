import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useServiceBase } from '../../tests/support/testServer'
import { entry, library } from '../tests/fixtures'
import { fakeIntersections } from '@/tests/support/intersection'
import type { LibraryEntry } from '../types'
import LibraryGrid from './LibraryGrid.vue'
import UserGameCard from './UserGameCard.vue'
import { COVERS_PER_FRAME, DETAILS_PER_FRAME } from '../card/frameQueues'

/** Waits until the card's cover is let in (a few per frame). */
const coverShown = (w: VueWrapper) => vi.waitFor(() => expect(w.find('img').exists()).toBe(true))
const nextFrames = async (n: number) => {
  for (let i = 0; i < n; i++) await new Promise((resolve) => requestAnimationFrame(() => resolve(null)))
}

const router = () => createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: { render: () => null } }] })

beforeEach(() => useServiceBase('http://127.0.0.1:8765'))
const innerHeight = window.innerHeight
afterEach(() => {
  vi.useRealTimers()
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
  Object.defineProperty(window, 'innerHeight', { value: innerHeight, configurable: true })
})

describe('UserGameCard', () => {
  const card = (game: LibraryEntry, props: { pinned?: boolean; hidden?: boolean; deferCover?: boolean } = {}) =>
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
    await nextFrames(2)
    expect(w.find('img').exists()).toBe(false)
    await w.setProps({ deferCover: false })
    await coverShown(w)
    await w.setProps({ deferCover: true })
    expect(w.find('img').exists()).toBe(true)
    // Reused for another game while the grid still scrolls: that game's cover waits too.
    const next = entry({ title: 'Следующая' })
    await w.setProps({ game: next })
    await nextFrames(2)
    expect(w.find('img').exists()).toBe(false)
    expect(w.find('.user-game-card__link').attributes('aria-label')).toBe('Открыть карточку игры Следующая')
    await w.setProps({ deferCover: false })
    await coverShown(w)
    await w.find('img').trigger('error')
    expect(w.find('.user-game-card__title').text()).toBe('Следующая')
    await w.setProps({ game: entry() })
    await coverShown(w)
  })

  it('goes without its details while light, keeps them once shown, and drops them for another game while still light', async () => {
    const hasDetails = (w: VueWrapper) => ['[data-testid="card-hours"]', 'nav', '[data-bookmark]', '[data-testid="card-rating"]'].map((q) => w.find(q).exists())
    const game = entry({ title: 'Первая', configs: { rating: 'rating_great' } })
    const w = mount(UserGameCard, { props: { game, pinned: true, light: true }, global: { plugins: [router()] } })
    await nextFrames(2)
    expect(hasDetails(w)).toEqual([false, false, false, false])
    // Still a link to the game, named for it.
    expect(w.find('.user-game-card__link').attributes('aria-label')).toBe('Открыть карточку игры Первая')
    await w.setProps({ light: false })
    await vi.waitFor(() => expect(hasDetails(w)).toEqual([true, true, true, true]))
    // A card on screen when the grid takes off keeps what it shows.
    await w.setProps({ light: true })
    expect(hasDetails(w)).toEqual([true, true, true, true])
    await w.setProps({ game: entry({ title: 'Вторая' }) })
    expect(w.find('[data-testid="card-hours"]').exists()).toBe(false)
    await w.setProps({ light: false })
    await vi.waitFor(() => expect(w.get('nav').attributes('aria-label')).toBe('Вторая'))
    // Given another game on the ground, it shows that game's details at once.
    await w.setProps({ game: entry({ title: 'Третья' }) })
    expect(w.get('nav').attributes('aria-label')).toBe('Третья')
  })

  it.each([
    ['covers', COVERS_PER_FRAME, {}, {}, (w: VueWrapper) => w.find('img').exists()],
    ['details', DETAILS_PER_FRAME, { light: true, deferCover: true }, { light: false }, (w: VueWrapper) => w.find('nav').exists()],
  ])('lets a screen of %s in a few per frame, in the order the cards asked', async (_part, perFrame, made, released, shows) => {
    // Whatever earlier cards still wait for is let in first.
    await nextFrames(3)
    const frames: FrameRequestCallback[] = []
    vi.stubGlobal('requestAnimationFrame', (run: FrameRequestCallback) => frames.push(run))
    const total = 2 * perFrame + 2
    const cards = Array.from({ length: total }, () =>
      mount(UserGameCard, { props: { game: entry(), ...made }, global: { plugins: [router()] } }),
    )
    for (const w of cards) await w.setProps(released)
    const shown = () => cards.map(shows)
    const frame = async () => {
      frames.shift()!(0)
      await flushPromises()
    }
    expect(shown().filter(Boolean)).toHaveLength(0)
    await frame()
    expect(shown()).toEqual([...Array(perFrame).fill(true), ...Array(total - perFrame).fill(false)])
    // A card dropped while it waits gives its turn to the next one.
    cards[perFrame].unmount()
    await frame()
    expect(shown().filter(Boolean)).toHaveLength(2 * perFrame)
    while (frames.length) await frame()
    expect(cards.filter((w, i) => i !== perFrame && shows(w))).toHaveLength(total - 1)
  })

  it.each([
    ['a relative path', '/media/covers/5.svg', 'http://127.0.0.1:8765/media/covers/5.svg'],
    ['a path without a slash', 'media/covers/5.svg', 'http://127.0.0.1:8765/media/covers/5.svg'],
    ['an absolute address', 'https://cdn.example/5.png', 'https://cdn.example/5.png'],
  ])('shows the cover from %s', async (_name, image, src) => {
    const w = card(entry({ image }))
    await coverShown(w)
    expect(w.find('img').attributes('src')).toBe(src)
    await w.find('img').trigger('load')
    expect(w.find('.user-game-card__title').exists()).toBe(false)
  })

  it('shows the title and platform in the cover\'s place until the cover has loaded, also for a reused card', async () => {
    const w = card(entry({ title: 'Первая', latest_platform: 'PlayStation' }), { deferCover: true })
    expect(w.find('img').exists()).toBe(false)
    expect(w.get('.user-game-card__title').text()).toBe('Первая')
    expect(w.find('.user-game-card__title i').classes()).toContain('fa-playstation')
    await w.setProps({ deferCover: false })
    await coverShown(w)
    expect(w.get('.user-game-card__title').text()).toBe('Первая')
    await w.find('img').trigger('load')
    expect(w.find('.user-game-card__title').exists()).toBe(false)
    await w.setProps({ game: entry({ title: 'Вторая' }) })
    expect(w.get('.user-game-card__title').text()).toBe('Вторая')
  })

  it('writes the title in the middle without a cover, or when the cover fails', async () => {
    expect(card(entry({ image: null, title: 'Без обложки' })).find('.user-game-card__title').text()).toBe('Без обложки')
    const w = card(entry({ title: 'Битая' }))
    await coverShown(w)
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
    expect([rating.text(), rating.attributes('title'), rating.attributes('style')]).toEqual(['отлично', 'Рейтинг: Отлично', '--rating-color: #137213;'])
    expect(w.get('[data-testid="card-hours"]').text()).toBe('1,5k ч')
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
  const grid = (entries: LibraryEntry[], extra: Partial<{ loading: boolean; restartKey: number }> = {}, options: { attachTo?: Element } = {}) =>
    mount(LibraryGrid, {
      props: { entries, loading: false, restartKey: 0, isFavorite: () => false, isHidden: () => false, ...extra },
      global: { plugins: [router()] },
      ...options,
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

  /**
   * A grid of 200 entries measured at 936 px by 800: four columns of 222 px, rows 382 px apart.
   * `frame(y, ms)` scrolls it to y and runs the frame that follows `ms` after the last one.
   */
  async function measuredGrid() {
    const frames: FrameRequestCallback[] = []
    vi.stubGlobal('requestAnimationFrame', (run: FrameRequestCallback) => frames.push(run))
    Object.defineProperty(window, 'innerHeight', { value: 800, configurable: true })
    vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(function (this: HTMLElement) {
      return this.classList.contains('library-grid') ? 936 : 0
    })
    let top = 0
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(() => ({ top }) as DOMRect)
    const io = fakeIntersections()
    const list = library(200)
    const w = grid(list, {}, { attachTo: document.body })
    io.reach()
    io.reach()
    await flushPromises()
    let now = 1000
    const frame = async (y: number, ms: number) => {
      top = -y
      window.dispatchEvent(new Event('scroll'))
      now += ms
      while (frames.length) frames.shift()!(now)
      await flushPromises()
    }
    const shown = () =>
      w.findAll('[data-testid="user-game-card"]').map((c) => ({
        el: c.element,
        title: c.get('.user-game-card__link').attributes('aria-label')!.replace('Открыть карточку игры ', ''),
        style: c.attributes('style'),
      }))
    return { w, list, frame, shown }
  }

  it('places measured cards at their entries\' places, lists them in the library\'s order and, scrolled, reuses the cards that left', async () => {
    const { w, list, frame, shown } = await measuredGrid()
    // Scrolled slowly, a second a frame.
    await frame(5 * 382, 1000)
    expect(shown()[0].style).toContain('width: 222px; height: 366px')
    const before = shown()
    // Rows 3 to 8 are near the viewport and row 9 within the window's reach: entries 12 to 39, in
    // the library's order (keyboard focus follows the document), each where its row and column
    // put it.
    expect(before.map((c) => c.title)).toEqual(list.slice(12, 40).map((e) => e.title))
    const place = (i: number) => `translate(${(i % 4) * 238}px, ${Math.floor(i / 4) * 382}px)`
    for (const c of before) expect(c.style).toContain(place(list.findIndex((e) => e.title === c.title)))

    // Rows 3 to 9 near the viewport now: the same cards.
    await frame(5 * 382 + 200, 1000)
    expect(shown().map((c) => c.el)).toEqual(before.map((c) => c.el))

    await frame(6 * 382, 1000)
    const after = shown()
    // Still in order; the twenty-four that stayed keep their elements, and the four that came in
    // reuse the elements of the four that left.
    expect(after.map((c) => c.title)).toEqual(list.slice(16, 44).map((e) => e.title))
    expect(after.slice(0, 24).map((c) => c.el)).toEqual(before.slice(4).map((c) => c.el))
    expect(new Set(after.slice(24).map((c) => c.el))).toEqual(new Set(before.slice(0, 4).map((c) => c.el)))
    w.unmount()
  }, 60_000)

  it('moves no card in the document while it flies, and lists them in the library\'s order again when it lands', async () => {
    // The rest after a scroll is timed on the test's clock: on a busy machine more real time than
    // the rest passes between two frames, and the grid would land in the middle of its flight.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
    const { w, list, frame, shown } = await measuredGrid()
    const titles = () => shown().map((c) => c.title)
    await frame(5 * 382, 16)
    // 382 px in 16 ms: flying from here on.
    await frame(6 * 382, 16)
    const flying = shown().map((c) => c.el)
    await frame(7 * 382, 16)
    await frame(8 * 382, 16)
    // Rows 6 to 12 near the viewport: entries 24 to 51, shown by the same elements in the same
    // places in the document, though no longer in the library's order.
    expect([...titles()].sort()).toEqual(list.slice(24, 52).map((e) => e.title).sort())
    expect(titles()).not.toEqual(list.slice(24, 52).map((e) => e.title))
    expect(shown().map((c) => c.el)).toEqual(flying)
    // At rest it has landed: in order again, for the keyboard and screen readers.
    vi.advanceTimersByTime(1000)
    await flushPromises()
    expect(titles()).toEqual(list.slice(24, 52).map((e) => e.title))
    vi.useRealTimers()
    w.unmount()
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
