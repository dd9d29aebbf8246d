import { beforeEach, describe, expect, it, vi } from 'vitest'
import { freshStoreLayer } from '../../tests/support/pinia'
import { routeAt } from '../../tests/support/route'
import { useAuthStore } from '@/core/stores/auth'
import type { PlatformGroup } from '../list/types'
import { prefetchOnArrival, takePrefetchedList } from './listPrefetch'
import { achievementApi } from './achievementApi'

const answer: PlatformGroup[] = [{ platform_id: 1, platform_title: 'Steam' }]

beforeEach(() => {
  freshStoreLayer()
  useAuthStore().setToken('tok-1')
  takePrefetchedList('')
})

describe('the list asked for early', () => {
  it.each([
    ['another page', routeAt('games-id', { id: '5' }), routeAt('games-id-achivements-slug', { id: '5', slug: ['steam'] }), true],
    ['another game', routeAt('games-id-achivements-slug', { id: '4', slug: ['steam'] }), routeAt('games-id-achivements-slug', { id: '5', slug: [] }), true],
    ['another platform of the same list', routeAt('games-id-achivements-slug', { id: '5', slug: ['steam'] }), routeAt('games-id-achivements-slug', { id: '5', slug: ['xbox'] }), false],
    ['the forward to one achievement', routeAt('games-id', { id: '5' }), routeAt('games-id-achivements-slug', { id: '5', slug: ['view', '9'] }), false],
  ])('on arrival from %s asks: %s', (_name, from, to, asks) => {
    const list = vi.spyOn(achievementApi, 'list').mockResolvedValue(answer)
    prefetchOnArrival(to, from)
    expect(list).toHaveBeenCalledTimes(asks ? 1 : 0)
    list.mockRestore()
  })
})
