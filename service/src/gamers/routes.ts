// Public gamer calls, open without signing in: the Steam look-up of the profile page, the public
// gamer page and its play history.
import type { RoutePlugin } from '../app.js'
import { HttpError, notFound } from '../http/errors.js'
import { exact, flag, object } from '../http/schemas.js'
import { historyPage } from './history.js'
import { SimulatedPlatforms, STEAM_ID } from './platforms.js'
import { gamerByNickname, publicRecord } from './public-record.js'
import { routesAre } from '../access.js'

const GAMER_NOT_FOUND = 'Игрок не найден.'
const PUBLIC_HISTORY_SIZE = 50

const schemas = {
  steam: { params: object({ steam_id: exact(64) }, ['steam_id']) },
  gamer: { params: object({ nickname: exact(64) }, ['nickname']) },
  history: { params: object({ nickname: exact(64) }, ['nickname']), querystring: object({ is_advanced: flag }) },
}

export const gamerRoutes: RoutePlugin = async (api, { app }) => {
  routesAre(api, 'public')
  const platforms = new SimulatedPlatforms(app.db)

  api.get<{ Params: { steam_id: string } }>('/api/get_steam_avatar/:steam_id/', { schema: schemas.steam }, async (request) => {
    const steamId = request.params.steam_id
    // Only an id of digits can be a Steam ID; one linked to another user reads as unknown.
    const account = STEAM_ID.test(steamId) ? platforms.linkable('steam', steamId, request.user?.id ?? 0) : null
    if (!account) throw new HttpError(404, 'Steam ID не найден.')
    return { avatar_url: account.avatar, ...(account.name ? { persona_name: account.name, level: account.level } : {}) }
  })

  api.get<{ Params: { nickname: string } }>('/api/gamers/:nickname', { schema: schemas.gamer }, async (request) => {
    const gamer = gamerByNickname(app.db, request.params.nickname)
    if (!gamer) throw notFound(GAMER_NOT_FOUND)
    return { data: publicRecord(app.db, gamer) }
  })

  api.get<{ Params: { nickname: string }; Querystring: { is_advanced?: boolean } }>(
    '/api/gamer/:nickname/my-game-history/',
    { schema: schemas.history },
    async (request) => {
      const gamer = gamerByNickname(app.db, request.params.nickname)
      if (!gamer) throw notFound(GAMER_NOT_FOUND)
      // A hidden page keeps its history to itself, like its other details.
      if (gamer.is_public !== 1) return { results: [] }
      return { results: historyPage(app.db, gamer.id, 1, request.query.is_advanced ?? false, PUBLIC_HISTORY_SIZE, true).results }
    },
  )
}
