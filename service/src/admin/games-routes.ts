// The game editor's calls: the review list, the IGDB binding, the outside sources' look-ups, the
// staff-entered facts, achievements with their flags, confirmation and deletion.
import type { RoutePlugin } from '../app.js'
import { HttpError } from '../http/errors.js'
import { flag, id, object, text } from '../http/schemas.js'
import {
  combinedAchievements,
  editAchievement,
  EDITOR_FLAGS,
  maskOf,
  platformAchievements,
  type AchievementEdit,
  type AchievementKind,
} from './achievements.js'
import { bindIgdb, confirmGame, correctSources, deleteGame, gameExists, gameWithIgdbId, listGames, saveFacts } from './games.js'
import { lookUpIgdb } from './igdb.js'
import { listQuery, type ListQuery } from './paging.js'

const GAME_NOT_FOUND = 'Игра не найдена.'
const ACHIEVEMENT_NOT_FOUND = 'Достижение не найдено.'

/** A refusal the editor shows from the body's `error`, with `success` false for the calls that read it. */
const refusal = (status: number, message: string) => new HttpError(status, message, { success: false, error: message })

const count = { type: ['integer', 'null'], minimum: 0, maximum: 1_000_000 } as const
const lookup = { type: ['string', 'null'], maxLength: 500 } as const
const gameBody = (field: string) => ({ body: object({ [field]: id }, [field]) })

const schemas = {
  list: { querystring: object(listQuery) },
  igdbCheck: {
    body: object({ igdbId: { type: 'string', maxLength: 20 }, gameId: id }, ['igdbId', 'gameId']),
  },
  saveGame: {
    body: object(
      { igdb_id: { type: 'integer', minimum: 1, maximum: 999_999_999 }, title: text(255), max_players: count, cooperative: flag, game_id: id },
      ['igdb_id', 'title', 'game_id'],
    ),
  },
  game: gameBody('game_id'),
  gameCapital: gameBody('GameId'),
  editAchieve: {
    body: object(
      {
        achievement_id: id,
        achievement_kind: { type: 'string', enum: ['platform', 'combined'] },
        ...Object.fromEntries(EDITOR_FLAGS.map((name) => [name, { type: ['boolean', 'null'] }])),
        title: text(255),
        title_en: text(255),
        description: text(2000),
        rarity_ps: text(32),
        rarity_xbox: text(32),
        group: text(128),
        progress_max: { type: 'integer', minimum: 0, maximum: 1_000_000_000 },
      },
      ['achievement_id', 'achievement_kind'],
    ),
  },
  editParse: {
    body: object({ scrapGameId: id, scrapSTRA: lookup, scrapTRUA: lookup, scrapHLTB: lookup, scrapPSNP: lookup }, ['scrapGameId']),
  },
  editInfo: {
    body: object(
      {
        GameId: id,
        gameInfoCompletionist: count,
        gameInfoPlaythroughs: count,
        gameInfoPlatinumDifficulty: count,
        gameInfoMainCompletionHours: count,
        gameInfoMainExtraHours: count,
        gameInfoPlaythroughDescription: { type: ['string', 'null'], maxLength: 5000 },
      },
      ['GameId'],
    ),
  },
}

type EditBody = { achievement_id: number; achievement_kind: AchievementKind } & Record<string, unknown>

/** A look-up correction as stored: blank means none. */
const correction = (value: string | null | undefined) => (value && value.trim() ? value.trim() : null)

export const adminGameRoutes: RoutePlugin = async (api, { app }) => {
  const db = app.db
  const existingGame = (gameId: number) => {
    if (!gameExists(db, gameId)) throw refusal(404, GAME_NOT_FOUND)
    return gameId
  }

  api.get<{ Querystring: ListQuery }>('/api/admin/games/', { schema: schemas.list }, async (request) => listGames(db, request.query))

  api.post<{ Body: { igdbId: string | number; gameId: number } }>('/api/admin/igdb-check/', { schema: schemas.igdbCheck }, async (request) =>
    lookUpIgdb(db, request.body.igdbId, existingGame(request.body.gameId)),
  )

  api.patch<{ Body: { igdb_id: number; title: string; max_players?: number | null; cooperative?: boolean; game_id: number } }>(
    '/api/admin/save-game/',
    { schema: schemas.saveGame },
    async (request) => {
      const b = request.body
      existingGame(b.game_id)
      // One IGDB entry describes one catalogue game: binding it twice would merge two games' data.
      const holder = gameWithIgdbId(db, b.igdb_id)
      if (holder && holder.id !== b.game_id) throw refusal(409, `IGDB ID ${b.igdb_id} уже назначен игре «${holder.title}».`)
      bindIgdb(db, b.game_id, { igdb_id: b.igdb_id, title: b.title.trim(), max_players: b.max_players ?? null, cooperative: b.cooperative === true })
      return { success: true }
    },
  )

  api.post<{ Body: { game_id: number } }>('/api/admin/delete-game/', { schema: schemas.game }, async (request) => {
    if (!deleteGame(db, request.body.game_id)) throw refusal(404, GAME_NOT_FOUND)
    return { success: true }
  })

  api.post<{ Body: { game_id: number } }>('/api/admin/game-achievements/', { schema: schemas.game }, async (request) =>
    platformAchievements(db, existingGame(request.body.game_id)),
  )

  api.post<{ Body: { game_id: number } }>('/api/admin/game-combined-achievements/', { schema: schemas.game }, async (request) =>
    combinedAchievements(db, existingGame(request.body.game_id)),
  )

  api.post<{ Body: EditBody }>('/api/admin/edit-achieve/', { schema: schemas.editAchieve }, async (request) => {
    const b = request.body
    const edit: AchievementEdit = { flags: maskOf(b as Record<string, boolean | undefined>) }
    for (const field of ['title', 'title_en', 'description', 'rarity_ps', 'rarity_xbox', 'group'] as const) {
      const value = b[field]
      if (typeof value === 'string') edit[field] = value.trim()
    }
    if (typeof b.progress_max === 'number') edit.progress_max = b.progress_max
    if (editAchievement(db, b.achievement_kind, b.achievement_id, edit) === 0) throw refusal(404, ACHIEVEMENT_NOT_FOUND)
    return { success: true }
  })

  api.post<{ Body: { scrapGameId: number; scrapSTRA?: string | null; scrapTRUA?: string | null; scrapHLTB?: string | null; scrapPSNP?: string | null } }>(
    '/api/admin/edit-parse/',
    { schema: schemas.editParse },
    async (request) => {
      const b = request.body
      correctSources(db, existingGame(b.scrapGameId), {
        stratege: correction(b.scrapSTRA),
        trueachievements: correction(b.scrapTRUA),
        hltb: correction(b.scrapHLTB),
        psnprofiles: correction(b.scrapPSNP),
      })
      return { success: true }
    },
  )

  api.post<{ Body: Record<string, number | string | null | undefined> & { GameId: number } }>(
    '/api/admin/edit-info/',
    { schema: schemas.editInfo },
    async (request) => {
      const b = request.body
      const n = (value: unknown) => (typeof value === 'number' ? value : null)
      saveFacts(db, existingGame(b.GameId), {
        completionist_hours: n(b.gameInfoCompletionist),
        playthroughs: n(b.gameInfoPlaythroughs),
        platinum_difficulty: n(b.gameInfoPlatinumDifficulty),
        main_completion_hours: n(b.gameInfoMainCompletionHours),
        main_extra_hours: n(b.gameInfoMainExtraHours),
        playthrough_description: typeof b.gameInfoPlaythroughDescription === 'string' ? b.gameInfoPlaythroughDescription : null,
      })
      return { success: true }
    },
  )

  api.post<{ Body: { GameId: number } }>('/api/admin/confirm-game/', { schema: schemas.gameCapital }, async (request) => {
    confirmGame(db, existingGame(request.body.GameId))
    return { success: true }
  })
}
