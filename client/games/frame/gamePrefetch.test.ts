import { beforeEach, describe, expect, it, vi } from 'vitest'
import { freshStoreLayer } from '../../tests/support/pinia'
import { routeAt } from '../../tests/support/route'
import { useAuthStore } from '@/core/stores/auth'
import { gamePagePrefetch, prefetchGame, takePrefetchedGame } from './gamePrefetch'

beforeEach(() => {
  freshStoreLayer()
  useAuthStore().setToken('tok-1')
  takePrefetchedGame('')
})

describe("a game's record asked for early", () => {
  it.each([
    ['the library to a game', routeAt('user-library', {}), routeAt('games-id-my-progress', { id: '5' }), true],
    ['one section of a game to another', routeAt('games-id', { id: '5' }), routeAt('games-id-achivements-slug', { id: '5', slug: ['steam'] }), true],
    ['one game to another', routeAt('games-id', { id: '4' }), routeAt('games-id', { id: '5' }), true],
    ['a platform to another on the same page', routeAt('games-id-achivements-slug', { id: '5', slug: ['steam'] }), routeAt('games-id-achivements-slug', { id: '5', slug: ['xbox'] }), false],
  ])('from %s: asks %s', async (_name, from, to, asks) => {
    const ask = vi.fn(async (id: string) => ({ id: Number(id), title: 'Игра' }))
    prefetchGame(to, from, ask)
    expect(ask).toHaveBeenCalledTimes(asks ? 1 : 0)
    if (asks) expect(await takePrefetchedGame('5')).toEqual({ id: 5, title: 'Игра' })
  })

  it('starts for the pages of every area under a game, and for no other page', () => {
    expect(Object.keys(gamePagePrefetch)).toEqual(expect.arrayContaining(['games-id', 'games-id-my-progress', 'games-id-achivements-slug', 'games-id-community-topics']))
    expect(Object.keys(gamePagePrefetch).filter((name) => !name.startsWith('games-id'))).toEqual([])
  })
})
