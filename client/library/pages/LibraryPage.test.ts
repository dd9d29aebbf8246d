import 'fake-indexeddb/auto'
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { clear, createStore, get, keys } from 'idb-keyval'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { Pinia } from 'pinia'
import { createMemoryHistory, createRouter } from 'vue-router'
import { DEVICE_KEY } from '@/core/device'
import { filtersVisible, toggleFilters } from '../filterPanel'
import { useAuthStore } from '@/core/stores/auth'
import { endSession } from '@/core/stores/session'
import { installWidgets } from '@/core/ui/widgets'
import { freshStoreLayer } from '../../tests/support/pinia'
import { withTestServer } from '../../tests/support/testServer'
import { useGamePreferencesStore } from '../stores/gamePreferences'
import { LIBRARY_CACHE_KEY, useGamesStore } from '../stores/games'
import { entry } from '../tests/fixtures'
import { fakeIntersections } from '@/tests/support/intersection'
import type { LibraryEntry } from '../types'
import LibraryPage from './LibraryPage.vue'

// A page with its store, cache and grid takes more than the default second on a busy machine.
const SLOW = { timeout: 5000 }

const HOUR = 3_600_000
const USER_GAMES = 'GET /api/account/user-games/'
const USER = 'GET /api/account/user/'

const server = withTestServer()

// The large cache's database, where the library's entries are saved.
const largeCache = createStore('vantor-cache', 'lists')

let log: ReturnType<typeof vi.spyOn>
beforeEach(async () => {
  localStorage.clear()
  await clear(largeCache)
  fakeIntersections()
  log = vi.spyOn(console, 'log').mockImplementation(() => {})
  vi.spyOn(console, 'warn').mockImplementation(() => {})
})
afterEach(() => {
  vi.restoreAllMocks()
  vi.unstubAllGlobals()
})

const SYNCED = new Date(Date.now() - 4.5 * HOUR).toISOString()

function user(changes: Record<string, unknown> = {}) {
  return { id: 7, nickname: 'player', last_sync_time: SYNCED, steam_id: '765', ps_id: 'p_psn', xbox_id: '', ...changes }
}

const titled = (title: string, changes: Parameters<typeof entry>[0] = {}) => entry({ title, ...changes })

/** The page as a fresh load of the client shows it (stores restored from storage), signed in. */
let pinia: Pinia

async function openPage(options: { isMobile?: boolean } = {}): Promise<VueWrapper> {
  pinia = freshStoreLayer()
  useAuthStore().setToken('tok-7')
  const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: LibraryPage }] })
  await router.push('/user/library')
  const wrapper = mount(LibraryPage, {
    global: { plugins: [pinia, router, { install: installWidgets }], provide: { [DEVICE_KEY as symbol]: { isMobile: options.isMobile ?? false, mobileLayout: options.isMobile ?? false } } },
    attachTo: document.body,
  })
  await vi.waitFor(() =>
    expect(wrapper.find('[data-testid="library-grid"], [data-testid="library-empty"], [role="alert"], [data-state="unreachable"]').exists()).toBe(true),
  SLOW,
  )
  await flushPromises()
  return wrapper
}

/** The number of entries saved on the device; the copy is written after the first screen of cards. */
const savedCount = async () => ((await get(LIBRARY_CACHE_KEY, largeCache)) as { count?: number } | undefined)?.count ?? 0
const cacheWritten = () => vi.waitFor(async () => expect(await savedCount()).toBeGreaterThan(0), { timeout: 5000 })

const shownTitles = (w: VueWrapper) => w.findAll('[data-testid="user-game-card"] .user-game-card__link').map((a) => a.attributes('aria-label')!.replace('Открыть карточку игры ', ''))
const calls = (route: string) => server.received.filter((r) => `${r.method} ${r.path}` === route).length

describe('library page', () => {
  it('loads from the service once, then from the cache while nothing changed', async () => {
    const games = [titled('Старая', { latest_played: '2021-01-01' }), titled('Новая', { latest_played: '2024-01-01' }), titled('Любимая', { latest_played: '2020-01-01', configs: { game_favorite: true } })]
    server.on(USER, { status: 200, body: user() })
    server.on(USER_GAMES, { status: 200, body: games })

    const first = await openPage()
    expect(document.title).toBe('Твоя библиотека | Вантор')
    expect(first.find('h1').text()).toBe('Библиотека твоих игр')
    expect(first.find('.page-header__description').text()).toBe('Обновлены 4 часа назад')
    expect(shownTitles(first)).toEqual(['Любимая', 'Новая', 'Старая'])
    expect(log).toHaveBeenCalledWith('🔄 Загрузка библиотеки с сервера')
    expect(server.received[0].headers.authorization).toBe('Bearer tok-7')
    await cacheWritten()
    first.unmount()

    // The device's flags win over the cached copy.
    useGamePreferencesStore(pinia).toggleFavorite(games[0].game_id)
    useGamePreferencesStore(pinia).toggleFavorite(games[2].game_id)
    const second = await openPage()
    expect(calls(USER_GAMES)).toBe(1)
    expect(calls(USER)).toBe(2)
    expect(log).toHaveBeenCalledWith('📦 Загрузка библиотеки из кеша')
    expect(shownTitles(second)).toEqual(['Старая', 'Новая', 'Любимая'])
    expect(second.find('[data-bookmark="pinned"]').exists()).toBe(true)
    second.unmount()
  })

  it.each([
    ['the service synced the platforms since', () => user({ last_sync_time: new Date(Date.now() + 1000).toISOString() })],
    ['another user signed in on this device', () => user({ id: 8 })],
  ])('loads from the service again when %s', async (_name, next) => {
    server.on(USER, { status: 200, body: user() })
    server.on(USER_GAMES, { status: 200, body: [titled('Первого', { configs: { game_favorite: true } })] })
    const first = await openPage()
    await cacheWritten()
    first.unmount()

    server.on(USER, { status: 200, body: next() })
    server.on(USER_GAMES, { status: 200, body: [titled('Второго')] })
    const w = await openPage()
    expect(calls(USER_GAMES)).toBe(2)
    expect(shownTitles(w)).toEqual(['Второго'])
    expect(useGamePreferencesStore(pinia).favorites).toEqual([])
    w.unmount()
  })

  it('shows the last copy, however old, marked as such, when the library request fails', async () => {
    server.on(USER, { status: 200, body: user() })
    server.on(USER_GAMES, { status: 200, body: [titled('Кешированная')] })
    const first = await openPage()
    await cacheWritten()
    first.unmount()
    const savedPrefs = localStorage.getItem('gamePreferences')

    // A newer platform sync makes the copy out of date; the service then fails to give the new one.
    server.on(USER, { status: 200, body: user({ last_sync_time: new Date(Date.parse(SYNCED) + HOUR).toISOString() }) })
    server.on(USER_GAMES, { status: 500, body: { detail: 'Ошибка' } })
    const w = await openPage()
    expect(calls(USER_GAMES)).toBe(2)
    await vi.waitFor(() => expect(w.find('[data-testid="stale-note"]').exists()).toBe(true), SLOW)
    expect(w.findAll('[data-testid="library-skeleton"]')).toHaveLength(0)
    // Never an empty library for a service that failed: the copy, with its age.
    expect(w.find('[data-testid="library-empty"]').exists()).toBe(false)
    expect(shownTitles(w)).toEqual(['Кешированная'])
    expect(w.get('[data-testid="stale-note"]').text()).toMatch(/^не обновлено с \d\d\.\d\d \d\d:\d\d$|^не обновлено с \d\d:\d\d$/)
    expect(await savedCount()).toBe(1)
    expect(localStorage.getItem('gamePreferences')).toBe(savedPrefs)
    w.unmount()
  })

  it('shows what the user record failure says and can try again', async () => {
    server.on(USER, { status: 503, body: { detail: 'Сервис на обслуживании' } })
    const w = await openPage()
    // No copy on the device: the failure, in the service's words, with a way to try again.
    expect(w.get('[data-state="unreachable"]').text()).toContain('Сервис на обслуживании')
    expect(calls(USER_GAMES)).toBe(0)
    server.on(USER, { status: 200, body: user() })
    server.on(USER_GAMES, { status: 200, body: [titled('После повтора')] })
    await w.get('[data-state="unreachable"] button').trigger('click')
    await vi.waitFor(() => expect(shownTitles(w)).toEqual(['После повтора']), SLOW)
    w.unmount()
  })

  it('stores nothing from an answer that arrives after the session ended', async () => {
    server.on(USER, { status: 200, body: user() })
    server.on(USER_GAMES, { status: 200, body: [titled('Чужая')], delayMs: 150 })
    pinia = freshStoreLayer()
    useAuthStore().setToken('tok-7')
    const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: LibraryPage }] })
    const w = mount(LibraryPage, { global: { plugins: [pinia, router, { install: installWidgets }] } })
    await vi.waitFor(() => expect(calls(USER_GAMES)).toBe(1), SLOW)
    endSession()
    await new Promise((resolve) => setTimeout(resolve, 300))
    expect(useGamesStore(pinia).library).toEqual([])
    expect(await keys(largeCache)).toEqual([])
    w.unmount()
  })
})

describe('library filters on the page', () => {
  const games: LibraryEntry[] = [
    titled('Steam игра', { platform_info: [{ title: 'Steam' }] }),
    titled('PS игра', { platform_info: [{ title: 'PlayStation' }] }),
    titled('Xbox игра', { platform_info: [{ title: 'Xbox' }] }),
    titled('Скрытая', { configs: { game_hidden: true } }),
  ]

  it.each([
    ['Steam and PlayStation', { steam_id: '1', ps_id: 'p', xbox_id: '' }, ['Steam игра', 'PS игра'], true],
    ['Xbox only', { steam_id: '', ps_id: '', xbox_id: 'x' }, ['Xbox игра'], false],
    ['nothing', { steam_id: '', ps_id: null, xbox_id: '' }, [], false],
  ])('starts from the linked platforms (%s)', async (_name, platforms, titles, choice) => {
    server.on(USER, { status: 200, body: user(platforms) })
    server.on(USER_GAMES, { status: 200, body: games })
    const w = await openPage()
    expect(shownTitles(w)).toEqual(titles)
    expect(w.text().includes('Платформы:')).toBe(choice)
    expect(w.find('[data-testid="library-empty"]').exists()).toBe(titles.length === 0)
    w.unmount()
  })

  it('filters by search and shows hidden games on request; favourites re-sort at once', async () => {
    server.on(USER, { status: 200, body: user() })
    server.on(USER_GAMES, { status: 200, body: games })
    const w = await openPage()
    await w.get('#library-search').setValue('ИГРА')
    expect(shownTitles(w)).toEqual(['Steam игра', 'PS игра'])
    await w.get('#library-search').setValue('')
    await w.get('[data-testid="toggle-hidden"]').trigger('click')
    expect(shownTitles(w)).toEqual(['Steam игра', 'PS игра', 'Скрытая'])
    expect(w.get('[data-hidden="true"]').text()).toContain('Мой прогресс')
    useGamePreferencesStore(pinia).toggleFavorite(games[3].game_id)
    await flushPromises()
    expect(shownTitles(w)).toEqual(['Скрытая', 'Steam игра', 'PS игра'])
    // A search narrows whatever the other filters and the favourites give at the time.
    await w.get('#library-search').setValue('а')
    expect(shownTitles(w)).toEqual(['Скрытая', 'Steam игра', 'PS игра'])
    useGamePreferencesStore(pinia).toggleFavorite(games[1].game_id)
    await w.get('[data-testid="toggle-hidden"]').trigger('click')
    expect(shownTitles(w)).toEqual(['PS игра', 'Steam игра'])
    await w.get('#library-search').setValue('')
    expect(shownTitles(w)).toEqual(['PS игра', 'Steam игра'])
    w.unmount()
  })
})

describe('filter panel on a mobile device', () => {
  const panel = () => document.body.querySelector('[data-testid="library-filter-panel"]')

  it('opens from the shared toggle, closes with its button, and starts closed on the next visit', async () => {
    server.on(USER, { status: 200, body: user() })
    server.on(USER_GAMES, { status: 200, body: [titled('Одна')] })
    const w = await openPage({ isMobile: true })
    expect(w.find('[data-testid="library-filters"]').exists()).toBe(false)
    expect(panel()).toBeNull()

    toggleFilters() // as the bottom bar's button does
    await vi.waitFor(() => expect(panel()).not.toBeNull(), SLOW)
    expect(panel()!.textContent).toContain('Фильтры библиотеки')
    expect(panel()!.querySelector('#library-search')).not.toBeNull()
    expect(log).toHaveBeenCalledWith('Library filters toggled:', true)

    const close = [...panel()!.querySelectorAll('button')].find((b) => b.textContent?.includes('Закрыть фильтры'))!
    close.click()
    expect(filtersVisible.value).toBe(false)
    expect(log).toHaveBeenLastCalledWith('Library filters toggled:', false)

    toggleFilters()
    w.unmount()
    expect(filtersVisible.value).toBe(false)
  })
})
