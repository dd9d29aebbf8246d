// The library entry as the service sends it (GET "user-games/"), and the values its fields take.

export type FinishPlan = 'finish_not_set' | 'finish_will' | 'finish_not' | 'finish_success'
export type PlatinumPlan = 'platinum_not_set' | 'platinum_will' | 'platinum_not' | 'platinum_success'
export type RatingValue = 'rating_not_set' | 'rating_bad' | 'rating_ok' | 'rating_good' | 'rating_great' | 'rating_top'
export type { PlatformName } from '@/core/platforms'

/** The user's own settings for a game; the service may leave any of them out. */
export interface GameConfigs {
  game_favorite?: boolean
  game_hidden?: boolean
  want_to_play?: boolean
  game_finish?: FinishPlan | string | null
  game_platinum?: PlatinumPlan | string | null
  rating?: RatingValue | string | null
  [field: string]: unknown
}

export interface LibraryEntry {
  id: number
  game_id: number
  title: string
  image?: string | null
  current_status?: string
  total_hours?: number | null
  /** YYYY-MM-DD; "1970-01-01" when no launch is known. */
  latest_played?: string | null
  latest_platform?: string | null
  is_recent?: boolean
  perfect_status?: boolean
  platform_info?: Array<{ title?: string; [field: string]: unknown }> | null
  game_configs?: GameConfigs | null
  [field: string]: unknown
}

/** The fields of GET "user/" the library page reads. */
export interface LibraryUser {
  id?: number
  last_sync_time?: string | null
  steam_id?: string | null
  ps_id?: string | null
  xbox_id?: string | null
}
