// The game root and the public catalogue paths beside it.
import { AchievementRepository } from '../achievements/repository.js'
import type { RoutePlugin } from '../app.js'
import { SharedAnswer } from '../http/encoding.js'
import { HttpError, notFound } from '../http/errors.js'
import { id, object } from '../http/schemas.js'
import { AchievementListParts } from './achievement-lists.js'
import { CatalogueRepository, type CollectionKey } from './records.js'
import { SearchIndex } from './search.js'
import { routesAre } from '../access.js'

const GAME_NOT_FOUND = 'Игра не найдена.'
const MAX_QUERY = 100
const SEARCH_LIMIT = 20
const GLOBAL_LIMIT = 8
/** The collections' figures change only with the catalogue itself; a short life is plenty. */
const COLLECTION_TTL_MS = 30_000

// The length is checked after trimming, in the route.
const searchSchema = { querystring: object({ query: { type: 'string' } }) }
const gameParams = { params: object({ id }, ['id']) }
/** Game ids are digits; any other segment is not a game path at all. */
const GAME = ':id(^\\d{1,15}$)'

type Search = { Querystring: { query?: string } }
type ById = { Params: { id: number } }

function searchQuery(raw: string | undefined): string {
  const q = (raw ?? '').trim()
  if (q.length > MAX_QUERY) throw new HttpError(400, `query: не более ${MAX_QUERY} символов.`)
  return q
}

function found<T>(value: T | null): T {
  if (value === null) throw notFound(GAME_NOT_FOUND)
  return value
}

export const gameRoutes: RoutePlugin = async (api, { app }) => {
  routesAre(api, 'public')
  const catalogue = new CatalogueRepository(app.db)
  const search = new SearchIndex(app.db)
  const discussion = new AchievementRepository(app.db)
  const lists = new AchievementListParts(app.db)

  const collections: [string, CollectionKey][] = [
    ['/api/groups-game-recent', 'recent'],
    ['/api/groups-game-popular', 'popular'],
    ['/api/groups-game-most-played', 'most-played'],
    ['/api/groups-game-rating', 'rating'],
  ]
  for (const [path, key] of collections) {
    let cached: { answer: SharedAnswer; until: number } | null = null
    api.get(path, (request, reply) => {
      const now = Date.now()
      if (!cached || now > cached.until) cached = { answer: new SharedAnswer(catalogue.collection(key)), until: now + COLLECTION_TTL_MS }
      return cached.answer.send(request, reply)
    })
  }

  api.get<Search>('/api/groups-game-search', { schema: searchSchema }, async (request) => {
    const q = searchQuery(request.query.query)
    return q.length < 2 ? [] : search.games(q, SEARCH_LIMIT)
  })

  api.get<Search>('/api/game/search/', { schema: searchSchema }, async (request) => {
    const q = searchQuery(request.query.query)
    if (q.length < 2) return { results: [], count: 0 }
    const games = search.games(q, GLOBAL_LIMIT).map((g) => ({
      type: 'game',
      id: g.id,
      url: `/games/${g.id}`,
      image: g.image,
      title: g.title,
      game_title: g.title,
    }))
    const results = [...games, ...search.achievements(q, GLOBAL_LIMIT)]
    return { results, count: results.length }
  })

  api.get<ById>(`/api/game/public/${GAME}`, { schema: gameParams }, async (request) => found(catalogue.publicGame(request.params.id)))
  api.get<ById>(`/api/game/public/${GAME}/header/`, { schema: gameParams }, async (request) =>
    found(catalogue.gameHeader(request.params.id)),
  )
  api.get<ById>(`/api/game/public/${GAME}/achievements/`, { schema: gameParams }, async (request, reply) => {
    const json = found(catalogue.gameAchievements(request.params.id, request.user?.id ?? null, lists, discussion.summaries(request.params.id)))
    return reply.type('application/json; charset=utf-8').send(json)
  })
  api.get<ById>(`/api/game/public/${GAME}/achievements/stats/`, { schema: gameParams }, async (request) =>
    found(catalogue.achievementStats(request.params.id, request.user?.id ?? null)),
  )

  api.get<ById>(`/api/game/account/user-game/${GAME}/`, { schema: gameParams, config: { access: 'user' } }, async (request) => {
    const gameId = request.params.id
    const entry = app.libraries.libraries.one(request.user!.id, gameId)
    if (entry) return entry
    if (!catalogue.publicGame(gameId)) throw notFound(GAME_NOT_FOUND)
    // Callers read `error` as "not in the library" and keep their empty entry.
    throw new HttpError(404, 'Этой игры нет в вашей библиотеке.', { error: 'Этой игры нет в вашей библиотеке.' })
  })
}
