import { mount } from '@vue/test-utils'
import PrimeVue from 'primevue/config'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import type { GameGroup } from '@/core/api/endpoints'
import type { CollectionItem } from '../model/types'
import CatalogueCollection from './CatalogueCollection.vue'
import { COLLECTIONS } from './collections'
import { useCatalogueCollections } from './useCatalogueCollections'
import { useCatalogueSearch } from './useCatalogueSearch'

interface Deferred<T> {
  promise: Promise<T>
  resolve: (value: T) => void
  reject: (error: unknown) => void
}

function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void
  let reject!: (error: unknown) => void
  const promise = new Promise<T>((res, rej) => {
    resolve = res
    reject = rej
  })
  return { promise, resolve, reject }
}

const items = (n: number, from = 1): CollectionItem[] =>
  Array.from({ length: n }, (_, i) => ({ id: from + i, title: `Игра ${from + i}`, player_count: 1500 }))

afterEach(() => vi.restoreAllMocks())

describe('catalogue collections', () => {
  it('sends the four requests at once and clears each loading flag on its own', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    const pending = new Map<GameGroup, Deferred<CollectionItem[]>>()
    const { lists, loading, load } = useCatalogueCollections({
      fetcher: (group) => {
        const d = deferred<CollectionItem[]>()
        pending.set(group, d)
        return d.promise
      },
    })
    const done = load()
    expect([...pending.keys()]).toEqual(['popular', 'recent', 'rating', 'most-played'])
    expect(Object.values(loading)).toEqual([true, true, true, true])

    pending.get('rating')!.resolve(items(3))
    await Promise.resolve()
    await Promise.resolve()
    expect({ ...loading }).toEqual({ recent: true, top: true, hours: true, rating: false })
    expect(lists.rating).toHaveLength(3)

    pending.get('recent')!.reject(new Error('HTTP 502'))
    pending.get('popular')!.resolve(items(20))
    pending.get('most-played')!.resolve(items(1))
    await done
    expect({ ...loading }).toEqual({ recent: false, top: false, hours: false, rating: false })
    expect([lists.recent.length, lists.top.length, lists.hours.length]).toEqual([0, 20, 1])
    expect(error).toHaveBeenCalledWith('Failed to load /api/groups-game-recent', expect.any(Error))
  })

  const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:p(.*)*', component: { template: '<div />' } }] })
  const show = (props: { items: CollectionItem[]; loading: boolean }) =>
    mount(CatalogueCollection, { props: { def: COLLECTIONS[1], ...props }, global: { plugins: [router, PrimeVue] } })

  it('shows six skeletons while loading, the first 8 of 20 items, or the empty text', () => {
    expect(show({ items: items(20), loading: true }).findAll('[data-testid="card-skeleton"]')).toHaveLength(6)

    const cards = show({ items: items(20), loading: false }).findAll('[data-testid="game-card"]')
    expect(cards.map((c) => c.attributes('href'))).toEqual(items(8).map((g) => `/games/${g.id}`))
    expect(cards[0].text()).toContain('1,5K игроков у нас в базе')

    expect(show({ items: [], loading: false }).text()).toContain('Подборка готовится — загляните чуть позже.')
  })

  it('shows the title in a placeholder box for a game without a cover', () => {
    const card = show({ items: [{ id: 9, title: 'Без обложки' }], loading: false }).get('[data-testid="game-card"]')
    expect(card.find('img').exists()).toBe(false)
    expect(card.text()).toBe('Без обложкиБез обложки')
  })
})

describe('catalogue search', () => {
  it('sends nothing under two characters, counting only what is left after trimming', async () => {
    const fetcher = vi.fn(async () => items(2))
    const s = useCatalogueSearch({ fetcher })
    await s.onInput('  a  ')
    expect(fetcher).not.toHaveBeenCalled()
    expect([s.results.value, s.loading.value]).toEqual([[], false])
    await s.onInput(' ab ')
    expect(fetcher).toHaveBeenCalledWith('ab')
    expect(s.results.value).toHaveLength(2)
  })

  it('lets only the answer to the latest query fill the list', async () => {
    const answers = new Map<string, Deferred<CollectionItem[]>>()
    const s = useCatalogueSearch({
      fetcher: (q) => {
        const d = deferred<CollectionItem[]>()
        answers.set(q, d)
        return d.promise
      },
    })
    const older = s.onInput('ha')
    const newer = s.onInput('har')
    answers.get('har')!.resolve(items(1, 100))
    await newer
    answers.get('ha')!.resolve(items(5))
    await older
    expect(s.results.value.map((g) => g.id)).toEqual([100])
    expect(s.loading.value).toBe(false)

    // A short query after a long one empties the list, and the long one's answer stays out.
    const late = s.onInput('harb')
    await s.onInput('h')
    answers.get('harb')!.resolve(items(3))
    await late
    expect([s.results.value, s.loading.value]).toEqual([[], false])
  })

  it('logs a failed search and shows the empty result', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    const s = useCatalogueSearch({ fetcher: async () => Promise.reject(new Error('HTTP 500')) })
    await s.onInput('harbor')
    expect(error).toHaveBeenCalledWith('Search failed', expect.any(Error))
    expect([s.results.value, s.loading.value]).toEqual([[], false])
  })
})
