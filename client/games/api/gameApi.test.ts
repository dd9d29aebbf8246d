import { createPinia, setActivePinia } from 'pinia'
import { beforeEach, describe, expect, it } from 'vitest'
import { useAuthStore } from '@/core/stores/auth'
import { withTestServer } from '../../tests/support/testServer'
import {
  fetchAchievementStats,
  fetchCollection,
  fetchGameHeader,
  fetchGameUserData,
  fetchPublicGame,
  searchCatalogue,
  searchEverything,
} from './gameApi'

const server = withTestServer()


beforeEach(() => {
  setActivePinia(createPinia())
  useAuthStore().setToken('secret-token')
})

const received = (path: string) => server.received.find((r) => r.path === path)

describe('game calls', () => {
  it('sends the public reads without the token, on their exact paths', async () => {
    for (const path of ['/api/groups-game-popular', '/api/groups-game-search?query=%D0%B4%D0%BE%D0%BC%20%26%20%D1%81%D0%B0%D0%B4']) {
      server.on(`GET ${path}`, { status: 200, body: [{ id: 1, title: 'Дом' }] })
    }
    server.on('GET /api/game/public/5', { status: 200, body: { id: 5 } })
    server.on('GET /api/game/public/5/achievements/stats/', { status: 200, body: { total_players: 1 } })
    expect(await fetchCollection('popular')).toEqual([{ id: 1, title: 'Дом' }])
    expect(await searchCatalogue('дом & сад')).toHaveLength(1)
    await fetchPublicGame(5)
    await fetchAchievementStats(5)
    expect(server.received.map((r) => [r.path, r.headers.authorization])).toEqual([
      ['/api/groups-game-popular', undefined],
      ['/api/groups-game-search?query=%D0%B4%D0%BE%D0%BC%20%26%20%D1%81%D0%B0%D0%B4', undefined],
      ['/api/game/public/5', undefined],
      ['/api/game/public/5/achievements/stats/', undefined],
    ])
  })

  it('counts a collection answer that is not a list as empty', async () => {
    server.on('GET /api/groups-game-rating', { status: 200, body: { results: [{ id: 1 }] } })
    expect(await fetchCollection('rating')).toEqual([])
  })

  it('sends the token with the global search, the header and the library entry', async () => {
    server.on('GET /api/game/search/?query=harbor+lights', { status: 200, body: { results: [{ type: 'game', id: 1 }] } })
    server.on('GET /api/game/public/5/header/', { status: 200, body: {} })
    server.on('GET /api/game/account/user-game/5/', { status: 200, body: { game_id: 5 } })
    expect(await searchEverything('harbor lights', new AbortController().signal)).toEqual([{ type: 'game', id: 1 }])
    await fetchGameHeader(5)
    await fetchGameUserData(5)
    for (const path of ['/api/game/search/?query=harbor+lights', '/api/game/public/5/header/', '/api/game/account/user-game/5/']) {
      expect(received(path)?.headers.authorization, path).toBe('Bearer secret-token')
    }
  })

  it('counts a search answer without a `results` list as no hits', async () => {
    server.on('GET /api/game/search/', { status: 200, body: [{ type: 'game', id: 1 }] })
    expect(await searchEverything('xx', new AbortController().signal)).toEqual([])
  })
})
