import 'fake-indexeddb/auto'
import { clear, createStore, get, keys } from 'idb-keyval'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { endSession } from '@/core/stores/session'
import { freshStoreLayer as reload } from '../../tests/support/pinia'
import { useServiceBase } from '../../tests/support/testServer'
import { entry } from '../tests/fixtures'
import { useGamePreferencesStore } from './gamePreferences'
import { DEFAULT_CACHE_TTL_MS, LIBRARY_CACHE_KEY, useGamesStore } from './games'

const HOUR = 3_600_000
const NOW = Date.UTC(2024, 5, 10, 12)
const SYNC = '2024-06-10T08:00:00Z'
const OWNER = 7

// The large cache's database, opened beside the store to see what it holds.
const largeCache = createStore('vantor-cache', 'lists')

beforeEach(async () => {
  localStorage.clear()
  await clear(largeCache)
  useServiceBase('http://127.0.0.1:8765')
  vi.useRealTimers()
  reload()
})

/** A fetch at `time`; resolves once its entries are saved. */
async function fetchedAt(time: number, entries = [entry()], sync: string | null = SYNC, owner: number | null = OWNER) {
  vi.useFakeTimers({ now: time, toFake: ['Date'] })
  const saved = useGamesStore().setLibrary(entries, sync, owner)
  vi.useRealTimers()
  expect(await saved).toBe(true)
}

describe('library cache', () => {
  it.each<[string, boolean, () => Promise<void> | void, string | null, number | null | undefined]>([
    ['fresh, same sync, same owner', true, () => fetchedAt(NOW - HOUR), SYNC, OWNER],
    ['no sync time known then or now', true, () => fetchedAt(NOW - HOUR, [entry()], null), null, OWNER],
    ['an older sync reported', true, () => fetchedAt(NOW - HOUR), '2024-06-09T08:00:00Z', OWNER],
    ['never fetched', false, () => {}, SYNC, OWNER],
    ['an empty library', false, () => fetchedAt(NOW - HOUR, []), SYNC, OWNER],
    ['older than a day', false, () => fetchedAt(NOW - 24 * HOUR - 1), SYNC, OWNER],
    ['exactly a day old', true, () => fetchedAt(NOW - 24 * HOUR), SYNC, OWNER],
    ['a newer platform sync', false, () => fetchedAt(NOW - HOUR), '2024-06-10T09:00:00Z', OWNER],
    ['another user', false, () => fetchedAt(NOW - HOUR), SYNC, 8],
    ['a user not known', false, () => fetchedAt(NOW - HOUR), SYNC, undefined],
    ['a cache without an owner', false, () => fetchedAt(NOW - HOUR, [entry()], SYNC, null), SYNC, OWNER],
  ])('%s: valid %s, in memory and after a reload', async (_name, valid, prepare, sync, owner) => {
    await prepare()
    expect(useGamesStore().isCacheValid(sync, owner, NOW)).toBe(valid)
    reload()
    await useGamesStore().restore(sync, owner, NOW)
    expect(useGamesStore().isCacheValid(sync, owner, NOW)).toBe(valid)
  })

  it('survives a reload with its metadata and finds entries by game id', async () => {
    const games = [entry(), entry()]
    await fetchedAt(NOW - HOUR, games)
    reload()
    const store = useGamesStore()
    expect(store.metadata).toEqual({ lastFetched: NOW - HOUR, serverSyncTime: SYNC, cacheTTL: DEFAULT_CACHE_TTL_MS, ownerId: OWNER })
    await store.restore(SYNC, OWNER, NOW)
    expect(store.getGameById(String(games[1].game_id))).toEqual(games[1])
    expect(store.getGameById(1)).toBeUndefined()
  })

  it('keeps the entries out of local storage, which holds only the facts about the copy', async () => {
    await fetchedAt(NOW - HOUR, Array.from({ length: 50 }, () => entry()))
    const saved = JSON.parse(localStorage.getItem('games')!)
    expect(Object.keys(saved)).toEqual(['metadata'])
    expect(localStorage.getItem('games')!.length).toBeLessThan(200)
    expect(await get(LIBRARY_CACHE_KEY, largeCache)).toMatchObject({ count: 50 })
  })

  it.each<[string, () => Promise<void>]>([
    ['its entries are gone', () => clear(largeCache)],
    ['its entries are those of a later fetch that never finished', async () => {
      const saved = localStorage.getItem('games')!
      await fetchedAt(NOW - HOUR / 2, [entry()])
      localStorage.setItem('games', saved)
    }],
  ])('counts a copy as not valid when %s', async (_name, spoil) => {
    await fetchedAt(NOW - HOUR, [entry(), entry()])
    await spoil()
    reload()
    await useGamesStore().restore(SYNC, OWNER, NOW)
    expect(useGamesStore().library).toEqual([])
    expect(useGamesStore().isCacheValid(SYNC, OWNER, NOW)).toBe(false)
  })

  it('restores the initial state on reset, the 24-hour lifetime included', async () => {
    const store = useGamesStore()
    await fetchedAt(NOW - HOUR)
    store.metadata.cacheTTL = 60_000
    store.$reset()
    expect(store.library).toEqual([])
    expect(store.metadata).toEqual({ lastFetched: null, serverSyncTime: null, cacheTTL: 86_400_000, ownerId: null })
  })

  it('keeps a corrupt saved copy from breaking the page', async () => {
    localStorage.setItem('games', JSON.stringify({ library: { not: 'a list' }, metadata: { lastFetched: 'yesterday', ownerId: OWNER } }))
    reload()
    const store = useGamesStore()
    await store.restore(SYNC, OWNER)
    expect(store.isCacheValid(SYNC, OWNER)).toBe(false)
    expect(store.getGameById(1)).toBeUndefined()
  })
})

describe('game preferences', () => {
  it('toggles favourites and hidden games by id, whatever the id type', () => {
    const prefs = useGamePreferencesStore()
    prefs.toggleFavorite(5)
    prefs.toggleFavorite('9')
    prefs.toggleHidden(5)
    expect(prefs.favorites).toEqual([5, 9])
    expect([prefs.isFavorite('5'), prefs.isFavorite(9), prefs.isHidden(5), prefs.isHidden(9)]).toEqual([true, true, true, false])
    prefs.toggleFavorite(5)
    expect(prefs.favorites).toEqual([9])
    expect(prefs.isFavorite(5)).toBe(false)
  })

  it('takes the flags of a fetched library, replacing those on the device', () => {
    const prefs = useGamePreferencesStore()
    prefs.toggleFavorite(1)
    const fav = entry({ configs: { game_favorite: true } })
    const hidden = entry({ configs: { game_hidden: true } })
    const bare = entry({ game_configs: null })
    prefs.syncFromLibrary([fav, hidden, bare], OWNER)
    expect(prefs.favorites).toEqual([fav.game_id])
    expect(prefs.hidden).toEqual([hidden.game_id])
    expect(prefs.ownerId).toBe(OWNER)
  })

  it('remembers per game whether secret achievements are shown', () => {
    const prefs = useGamePreferencesStore()
    expect(prefs.getShowHiddenAchievements(3)).toBe(false)
    prefs.setShowHiddenAchievements(3, true)
    reload()
    expect(useGamePreferencesStore().getShowHiddenAchievements('3')).toBe(true)
  })

  it("drops another user's flags when claimed, and keeps its owner's", () => {
    const prefs = useGamePreferencesStore()
    prefs.syncFromLibrary([entry({ configs: { game_favorite: true } })], OWNER)
    prefs.setShowHiddenAchievements(3, true)
    prefs.claimFor(OWNER)
    expect(prefs.favorites).toHaveLength(1)
    prefs.claimFor(8)
    expect(prefs.$state).toMatchObject({ favorites: [], hidden: [], showHiddenAchievements: {}, ownerId: 8 })
  })
})

describe('end of the session', () => {
  it('empties both stores, in memory and in storage', async () => {
    await fetchedAt(NOW - HOUR)
    useGamePreferencesStore().syncFromLibrary([entry({ configs: { game_favorite: true } })], OWNER)
    endSession()
    expect(useGamesStore().library).toEqual([])
    expect(useGamePreferencesStore().favorites).toEqual([])
    await vi.waitFor(async () => expect(await keys(largeCache)).toEqual([]))
    reload()
    expect(useGamesStore().metadata.ownerId).toBeNull()
    expect(useGamesStore().library).toEqual([])
    expect(useGamePreferencesStore().ownerId).toBeNull()
  })

  it('stops a save still under way, so nothing of the last user stays on the device', async () => {
    const saved = useGamesStore().setLibrary([entry(), entry()], SYNC, OWNER)
    endSession()
    expect(await saved).toBe(false)
    await vi.waitFor(async () => expect(await keys(largeCache)).toEqual([]))
  })
})
