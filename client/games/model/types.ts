// The game record in the views the service hands out, each from its own call. Only the fields the
// client reads are typed; the records may carry more.

/** Public game record: "/api/game/public/{id}". */
export interface GameRecord {
  id?: number
  title?: string
  image?: string
  big_image?: string
  [field: string]: unknown
}

export interface HeroVideoObject {
  video?: string
  url?: string
  name?: string
  source?: string
  thumbnail?: string
}

/** Game header record: "/api/game/public/{id}/header/". */
export interface GameHeaderRecord {
  image?: string
  release_year?: number | string
  hero_video?: string | HeroVideoObject
  hero_image?: { full?: string; thumbnail?: string }
  game_modes?: string[]
  cooperative?: boolean
  main_completion_hours?: number
  players_last_week?: number
  finish_success_count?: number
  platform_achievements?: Record<string, number>
  genres?: { id: number; title: string }[]
  [field: string]: unknown
}

export interface AchievementStats {
  total_players: number
  platinum_count: number
  perfect_count: number
  friends_with_platinum: number
}

export const EMPTY_ACHIEVEMENT_STATS: AchievementStats = {
  total_players: 0,
  platinum_count: 0,
  perfect_count: 0,
  friends_with_platinum: 0,
}

/** One game of a catalogue collection or of the catalogue's title search. */
export interface CollectionItem {
  id: number
  title: string
  image?: string | null
  player_count?: number | null
  total_hours?: number | null
  total_players?: number | null
  total_ratings?: number | null
}

/** One hit of the global search. */
export interface SearchHit {
  type: 'game' | 'achievement' | string
  id: number
  url?: string
  image?: string | null
  title?: string
  game_title?: string
}

/**
 * What a game page knows of the signed-in user's relation to the game (the library's entry for it,
 * as far as the game pages read it); the game is in the user's library when it has `game_id`.
 */
export interface GameUserData {
  game_id?: number
  [field: string]: unknown
}
