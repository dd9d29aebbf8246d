// The public gamer record as GET "/api/gamers/{nickname}" answers it (its `data`).
export interface GamerGame {
  title?: string
  image?: string
  game_finish?: string
  is_perfect?: boolean
  rating?: string
  rating_description?: string
  latest_platform?: string
  plus_notes?: string[]
  minus_notes?: string[]
}

export interface PublicGamer {
  id?: unknown
  nickname?: string
  is_public?: boolean
  vantor_level?: number
  subscription_id?: number | null
  subscription?: string
  date_joined?: string
  games_played?: number
  games_finished?: number
  games_platinum?: number
  games_perfect?: number
  total_hours?: number
  steam_level?: number
  xbox_level?: number
  ps_level?: number
  ps_platinum?: number
  ps_gold?: number
  ps_silver?: number
  ps_bronze?: number
  top_rated_games?: GamerGame[]
  recent_games?: GamerGame[]
  [field: string]: unknown
}
