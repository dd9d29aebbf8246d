// The user record of GET "user/": the account itself plus the figures the client's cards show,
// counted from the library at the time of the call.

export interface UserRow {
  id: number
  nickname: string
  name: string
  email: string
  is_staff: number
  is_public: number
  nightmode: number
  avatar: string
  steam_id: string
  steam_img: string
  has_steam_key: number
  ps_id: string
  ps_img: string
  xbox_id: string
  xbox_img: string
  vantor_level: number
  steam_level: number
  ps_level: number
  xbox_level: number
  ps_bronze: number
  ps_silver: number
  ps_gold: number
  ps_platinum: number
  subscription_type_id: number | null
  subscription_title: string | null
  subscription_end: string | null
  total_spent_amount: number
  referral_code: string
  referred_by: string | null
  last_sync_time: string | null
  created_at: string
  /** Access problems the platform checks found; null when none was ever recorded. */
  steam_error?: string | null
  ps_error?: string | null
  steam_key_error?: string | null
}

export interface LibraryFigures {
  played: number
  finished: number
  platinum: number
  perfect: number
  hours: number | null
}

/** The record of GET user/ from the user's row and the figures of their visible library. */
export function userRecord(u: UserRow, lib: LibraryFigures): Record<string, unknown> {
  return {
    id: u.id,
    user_id: u.id,
    name: u.name,
    nickname: u.nickname,
    email: u.email,
    is_staff: u.is_staff === 1,
    is_public: u.is_public === 1,
    nightmode: u.nightmode === 1,
    avatar: u.avatar,
    avatar_url: u.avatar,
    steam_id: u.steam_id,
    steam_img: u.steam_img,
    steam_error: u.steam_error ?? '',
    // The key itself is never sent back: only whether one is stored.
    steam_key: u.has_steam_key ? '********' : '',
    ps_id: u.ps_id,
    ps_img: u.ps_img,
    ps_error: u.ps_error ?? '',
    xbox_id: u.xbox_id,
    xbox_img: u.xbox_img,
    xbox_error: '',
    last_sync_time: u.last_sync_time,
    referral_code: u.referral_code,
    referred_by: u.referred_by,
    date_joined: u.created_at,
    total_spent_amount: u.total_spent_amount,
    subscription_info:
      u.subscription_type_id === null
        ? {}
        : { id: u.subscription_type_id, subscription_type: u.subscription_title, end_date: u.subscription_end },
    user_configs: {
      vantor_level: u.vantor_level,
      games_played: lib.played,
      games_finished: lib.finished ?? 0,
      games_platinum: lib.platinum ?? 0,
      games_perfect: lib.perfect ?? 0,
      total_hours: Math.round(lib.hours ?? 0),
      steam_level: u.steam_level,
      ps_level: u.ps_level,
      xbox_level: u.xbox_level,
      ps_bronze: u.ps_bronze,
      ps_silver: u.ps_silver,
      ps_gold: u.ps_gold,
      ps_platinum: u.ps_platinum,
      steam_key_error: u.steam_key_error ?? '',
    },
  }
}
