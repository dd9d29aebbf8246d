// The game root and the public catalogue paths beside it.
import type { RouteModule } from '../app.js'
import { HttpError, notFound } from '../http/errors.js'
import type { RequestContext } from '../http/router.js'
import { libraryEntry } from './library.js'
import {
  achievementStats,
  collection,
  gameAchievements,
  gameHeader,
  publicGame,
  searchAchievements,
  searchGames,
  type CollectionKey,
} from './records.js'
import { containsGlob } from './search-text.js'

const GAME_NOT_FOUND = 'Игра не найдена.'
const MAX_QUERY = 100
const SEARCH_LIMIT = 20
const GLOBAL_LIMIT = 8

function searchQuery(ctx: RequestContext): string {
  const q = (ctx.query.get('query') ?? '').trim()
  if (q.length > MAX_QUERY) throw new HttpError(400, `query: не более ${MAX_QUERY} символов.`)
  return q
}

function found<T>(value: T | null): T {
  if (value === null) throw notFound(GAME_NOT_FOUND)
  return value
}

export const gameRoutes: RouteModule = (router, app) => {
  const { db } = app
  const collections: [string, CollectionKey][] = [
    ['/api/groups-game-recent', 'recent'],
    ['/api/groups-game-popular', 'popular'],
    ['/api/groups-game-most-played', 'most-played'],
    ['/api/groups-game-rating', 'rating'],
  ]
  for (const [path, key] of collections) router.get(path, () => collection(db, key))

  router.get('/api/groups-game-search', (ctx) => {
    const q = searchQuery(ctx)
    return q.length < 2 ? [] : searchGames(db, containsGlob(q), SEARCH_LIMIT)
  })

  router.get('/api/game/search/', (ctx) => {
    const q = searchQuery(ctx)
    if (q.length < 2) return { results: [], count: 0 }
    const pattern = containsGlob(q)
    const games = searchGames(db, pattern, GLOBAL_LIMIT).map((g) => ({
      type: 'game',
      id: g.id,
      url: `/games/${g.id}`,
      image: g.image,
      title: g.title,
      game_title: g.title,
    }))
    const results = [...games, ...searchAchievements(db, pattern, GLOBAL_LIMIT)]
    return { results, count: results.length }
  })

  router.get('/api/game/public/{id}', (ctx) => found(publicGame(db, ctx.params.id as number)))
  router.get('/api/game/public/{id}/header/', (ctx) => found(gameHeader(db, ctx.params.id as number)))
  router.get('/api/game/public/{id}/achievements/', (ctx) =>
    found(gameAchievements(db, ctx.params.id as number, ctx.user?.id ?? null)),
  )
  router.get('/api/game/public/{id}/achievements/stats/', (ctx) =>
    found(achievementStats(db, ctx.params.id as number, ctx.user?.id ?? null)),
  )

  router.get('/api/game/account/user-game/{id}/', (ctx) => {
    const id = ctx.params.id as number
    const entry = libraryEntry(db, ctx.user!.id, id)
    if (entry) return entry
    if (!publicGame(db, id)) throw notFound(GAME_NOT_FOUND)
    // Callers read `error` as "not in the library" and keep their empty entry.
    throw new HttpError(404, 'Этой игры нет в вашей библиотеке.', { error: 'Этой игры нет в вашей библиотеке.' })
  })
}
