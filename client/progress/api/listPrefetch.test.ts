import { beforeEach, describe, expect, it, vi } from 'vitest'
import type { RouteLocationNormalized } from 'vue-router'
import { freshStoreLayer } from '../../tests/support/pinia'
import { useAuthStore } from '@/core/stores/auth'
import type { PlatformGroup } from '../list/types'
import { prefetchList, prefetchOnArrival, takePrefetchedList } from './listPrefetch'
import { achievementApi } from './achievementApi'

const answer: PlatformGroup[] = [{ platform_id: 1, platform_title: 'Steam' }]
const api = { list: vi.fn(async () => answer) }
const route = (name: string, params: Record<string, string | string[]>) => ({ name, params }) as unknown as RouteLocationNormalized

beforeEach(() => {
  freshStoreLayer()
  useAuthStore().setToken('tok-1')
  api.list.mockClear()
  takePrefetchedList('')
})

describe('the list asked for early', () => {
  it('is handed over once, for its game, while fresh and in its session', async () => {
    prefetchList('5', api, 1_000)
    expect(takePrefetchedList('6', 2_000)).toBeNull()

    prefetchList('5', api, 1_000)
    expect(await takePrefetchedList('5', 2_000)).toBe(answer)
    expect(takePrefetchedList('5', 2_000)).toBeNull()

    prefetchList('5', api, 1_000)
    expect(takePrefetchedList('5', 12_000)).toBeNull()

    prefetchList('5', api, 1_000)
    useAuthStore().setToken('tok-2')
    expect(takePrefetchedList('5', 2_000)).toBeNull()
  })

  it('leaves a failed answer for the page to show', async () => {
    prefetchList('5', { list: () => Promise.reject(new Error('down')) }, 1_000)
    await expect(takePrefetchedList('5', 1_500)).rejects.toThrow('down')
  })

  it.each([
    ['another page', route('games-id', { id: '5' }), route('games-id-achivements-slug', { id: '5', slug: ['steam'] }), true],
    ['another game', route('games-id-achivements-slug', { id: '4', slug: ['steam'] }), route('games-id-achivements-slug', { id: '5', slug: [] }), true],
    ['another platform of the same list', route('games-id-achivements-slug', { id: '5', slug: ['steam'] }), route('games-id-achivements-slug', { id: '5', slug: ['xbox'] }), false],
    ['the forward to one achievement', route('games-id', { id: '5' }), route('games-id-achivements-slug', { id: '5', slug: ['view', '9'] }), false],
  ])('on arrival from %s asks: %s', (_name, from, to, asks) => {
    const list = vi.spyOn(achievementApi, 'list').mockResolvedValue(answer)
    prefetchOnArrival(to, from)
    expect(list).toHaveBeenCalledTimes(asks ? 1 : 0)
    list.mockRestore()
  })
})
