// The player's settings record of one game, as the service reads and writes it through one call.

export type FinishPlan = 'finish_not' | 'finish_not_set' | 'finish_will' | 'finish_success'
export type PlatinumPlan = 'platinum_not' | 'platinum_not_set' | 'platinum_will' | 'platinum_success'
export type DlcPlan = 'dlc_not' | 'dlc_not_set' | 'dlc_will'
export type Rating = 'rating_not_set' | 'rating_bad' | 'rating_ok' | 'rating_good' | 'rating_great' | 'rating_top'

export interface GameDetails {
  game_favorite: boolean
  game_hidden: boolean
  want_to_play: boolean
  game_finish: FinishPlan | string
  game_not_finish_reason: string
  rating: Rating | string
  rating_description: string
  rating_pohavala: boolean
  rating_pohavala_description: string
  game_dlc: DlcPlan | string
  game_return_description: string
  game_platinum: PlatinumPlan | string
  game_not_platinum_reason: string
  main_completion_hours: number | null
  main_extra_hours: number | null
  platinum_difficulty: number | null
  playthroughs: number | null
  completionist_hours: number | null
  playthrough_description: string
}

export function defaultDetails(): GameDetails {
  return {
    game_favorite: false,
    game_hidden: false,
    want_to_play: false,
    game_finish: 'finish_not_set',
    game_not_finish_reason: '',
    rating: 'rating_not_set',
    rating_description: '',
    rating_pohavala: false,
    rating_pohavala_description: '',
    game_dlc: 'dlc_not_set',
    game_return_description: '',
    game_platinum: 'platinum_not_set',
    game_not_platinum_reason: '',
    main_completion_hours: null,
    main_extra_hours: null,
    platinum_difficulty: null,
    playthroughs: null,
    completionist_hours: null,
    playthrough_description: '',
  }
}

const FIELDS = Object.keys(defaultDetails()) as (keyof GameDetails)[]

/** The service's record over the defaults: unknown fields are dropped, missing ones keep their default. */
export function detailsFrom(answer: unknown): GameDetails {
  const details = defaultDetails()
  if (answer === null || typeof answer !== 'object') return details
  const record = answer as Record<string, unknown>
  for (const field of FIELDS) {
    const value = record[field]
    const fallback = details[field]
    if (value === undefined || value === null) continue
    if (typeof fallback === 'boolean' ? typeof value === 'boolean' : typeof fallback === 'string' ? typeof value === 'string' : typeof value === 'number')
      (details as unknown as Record<string, unknown>)[field] = value
  }
  return details
}

/** What a save sends: the fields the player writes and the two hour figures as they were read. */
export function savedFields(gameId: number, d: GameDetails) {
  return {
    game_id: gameId,
    game_favorite: d.game_favorite,
    game_hidden: d.game_hidden,
    want_to_play: d.want_to_play,
    game_finish: d.game_finish,
    game_not_finish_reason: d.game_not_finish_reason,
    rating: d.rating,
    rating_description: d.rating_description,
    rating_pohavala: d.rating_pohavala,
    rating_pohavala_description: d.rating_pohavala_description,
    game_dlc: d.game_dlc,
    game_return_description: d.game_return_description,
    game_platinum: d.game_platinum,
    game_not_platinum_reason: d.game_not_platinum_reason,
    main_completion_hours: d.main_completion_hours,
    main_extra_hours: d.main_extra_hours,
  }
}

export type SavedFields = ReturnType<typeof savedFields>
