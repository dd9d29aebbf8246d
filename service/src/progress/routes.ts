// The account root's progress routes: the settings record of a game (read and save through one
// call), its history, the unlocks behind the counters, and notes.
import type { RoutePlugin } from '../app.js'
import { HttpError, notFound } from '../http/errors.js'
import { flag, id, object } from '../http/schemas.js'
import { iso } from '../db/time.js'
import { DetailsRefused, ProgressRepository, type DetailsChange } from './repository.js'
import { DLC_PLANS, FINISH_PLANS, NOTE_TYPES, PLATINUM_PLANS, RATINGS } from './values.js'
import { routesAre } from '../access.js'

export const NOT_IN_LIBRARY = 'Этой игры нет в вашей библиотеке.'
const NOTE_NOT_FOUND = 'Заметка не найдена.'

const TEXT_MAX = 5000
/** Free text of a setting: may be emptied, so blank is allowed. */
const freeText = { type: 'string', maxLength: TEXT_MAX } as const
const hours = { type: ['number', 'null'] } as const
const oneOf = (values: readonly string[]) => ({ type: 'string', enum: values }) as const

const gameBody = { body: object({ game_id: id }, ['game_id']) }
const detailsBody = {
  body: object(
    {
      game_id: id,
      game_favorite: flag,
      game_hidden: flag,
      want_to_play: flag,
      game_finish: oneOf(FINISH_PLANS),
      game_not_finish_reason: freeText,
      rating: oneOf(RATINGS),
      rating_description: freeText,
      rating_pohavala: flag,
      rating_pohavala_description: freeText,
      game_dlc: oneOf(DLC_PLANS),
      game_return_description: freeText,
      game_platinum: oneOf(PLATINUM_PLANS),
      game_not_platinum_reason: freeText,
      // Facts of the game that the client sends back as it read them; never stored from here.
      main_completion_hours: hours,
      main_extra_hours: hours,
    },
    ['game_id'],
  ),
}
const noteBody = {
  body: object(
    {
      title: { type: ['string', 'null'], maxLength: 255 },
      notes: { type: 'string', maxLength: TEXT_MAX, pattern: '\\S' },
      note_type: oneOf(NOTE_TYPES),
      game: id,
    },
    ['notes', 'note_type', 'game'],
  ),
}
const noteParams = { params: object({ id }, ['id']) }
const NOTE = ':id(^\\d{1,15}$)'

type GameBody = { Body: { game_id: number } }
type DetailsBody = { Body: DetailsChange & { game_id: number; main_completion_hours?: number | null; main_extra_hours?: number | null } }
type NoteBody = { Body: { title?: string | null; notes: string; note_type: string; game: number } }

export const progressRoutes: RoutePlugin = async (api, { app }) => {
  routesAre(api, 'user')
  const progress = new ProgressRepository(app.db)

  // Only `game_id` reads the record; anything more is a save of what was sent.
  api.post<DetailsBody>('/api/account/game-details/', { schema: detailsBody }, async (request) => {
    const { game_id: gameId, main_completion_hours: _main, main_extra_hours: _extra, ...change } = request.body
    const userId = request.user!.id
    let record
    try {
      record = Object.keys(change).length === 0 ? progress.details(userId, gameId) : progress.save(userId, gameId, change)
    } catch (err) {
      if (err instanceof DetailsRefused) throw new HttpError(400, err.message)
      throw err
    }
    if (!record) throw notFound(NOT_IN_LIBRARY)
    return record
  })

  api.post<GameBody>('/api/account/game-history/', { schema: gameBody }, async (request) => {
    if (!progress.inLibrary(request.user!.id, request.body.game_id)) throw notFound(NOT_IN_LIBRARY)
    return progress.history(request.user!.id, request.body.game_id)
  })

  api.post<GameBody>('/api/account/game-achievements/', { schema: gameBody }, async (request) =>
    progress.achievements(request.user!.id, request.body.game_id),
  )

  api.post<GameBody>('/api/account/all-notes/', { schema: gameBody }, async (request) => {
    if (!progress.inLibrary(request.user!.id, request.body.game_id)) throw notFound(NOT_IN_LIBRARY)
    return progress.notes(request.user!.id, request.body.game_id)
  })

  api.post<NoteBody>('/api/account/create-note/', { schema: noteBody }, async (request, reply) => {
    const { title, notes, note_type: noteType, game } = request.body
    const added = progress.addNote(request.user!.id, game, { title: title ?? null, notes, note_type: noteType }, iso(Date.now()))
    if (!added) throw notFound(NOT_IN_LIBRARY)
    reply.code(201)
    return added
  })

  api.delete<{ Params: { id: number } }>(`/api/account/delete-note/${NOTE}/`, { schema: noteParams }, async (request, reply) => {
    if (!progress.deleteNote(request.user!.id, request.params.id)) throw notFound(NOTE_NOT_FOUND)
    reply.code(204)
  })
}
