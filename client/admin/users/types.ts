// The records of the players' pages as the admin root sends them.

export interface UserConfigs {
  vantor_level?: number
  steam_level?: number
  ps_level?: number
  xbox_level?: number
  games_played?: number
  games_finished?: number
  games_platinum?: number
  games_perfect?: number
  total_hours?: number
  steam_error?: string | null
  ps_error?: string | null
  xbox_error?: string | null
  steam_key_error?: string | null
}

export interface AdminUserRecord {
  id?: number
  nickname?: string
  display_name?: string | null
  name?: string | null
  avatar?: string | null
  is_active?: boolean
  is_admin?: boolean
  is_public?: boolean
  created_at?: string | null
  last_login_at?: string | null
  last_sync_time?: string | null
  sso_user_id?: string | null
  phone_number?: string | null
  birthday?: string | null
  steam_id?: string | null
  /** Whether a key is stored; its value is never shown. */
  steam_key?: unknown
  ps_id?: string | null
  xbox_id?: string | null
  referrer?: { id: number; nickname: string } | null
  referrals_count?: number
  games_count?: number
  achievements_count?: number
  configs?: UserConfigs | null
}

export interface UserGameRow {
  id: number
  game_id: number
  game_title: string
  platform: string | null
  total_hours: number
  last_played: string | null
}

export interface UserTimeline {
  statuses: { id: number; timestamp: string; game_id: number; game_title: string; status_title: string }[]
  notes: { id: number; timestamp: string; game_id: number; game_title: string; title: string | null; notes: string }[]
}

export interface UserMoney {
  subscriptions: { id: number; subscription_name: string; subscription_price: number; start_date: string; end_date: string | null; is_active: boolean }[]
  payments: { id: number; timestamp: string; amount: number; status: string; subscription_name: string | null; payment_id: string | null }[]
}
