import { beforeEach, describe, expect, it, vi } from 'vitest'
import type { RouteLocationNormalized } from 'vue-router'
import { freshStoreLayer } from '../../tests/support/pinia'
import { useAuthStore } from '@/core/stores/auth'
import type { PlatformGroup } from '../list/types'
import { prefetchOnArrival, takePrefetchedList } from './listPrefetch'
import { achievementApi } from './achievementApi'

const answer: PlatformGroup[] = [{ platform_id: 1, platform_title: 'Steam' }]
const route = (name: string, params: Record<string, string | string[]>) => ({ name, params }) as unknown as RouteLocationNormalized

beforeEach(() => {
  freshStoreLayer()
  useAuthStore().setToken('tok-1')
  takePrefetchedList('')
})

describe('the list asked for early', () => {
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
