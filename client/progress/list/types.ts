// The records of the achievement pages, as far as the client reads them.

export type Flags = Record<string, boolean | undefined>

export interface CommentSummary {
  total?: number
  types?: { advice?: number; question?: number; useful_link?: number }
  has_comments?: boolean
}

export interface Achievement {
  id: number
  title?: string | null
  title_en?: string | null
  description?: string | null
  icon?: string | null
  group?: string | null
  hidden?: boolean
  achieved?: boolean
  achieved_time?: string | null
  rarity_ps?: string | null
  rarity_xbox?: number | null
  is_platform_unique?: boolean
  achievement_details?: Flags | null
  comment_summary?: CommentSummary | null
}

export interface Variant {
  platform_info_id: number
  is_user_owned?: boolean
  game_id_on_platform?: string | null
  achievements?: Achievement[]
}

export interface PlatinumData {
  platinum_difficulty?: number | null
  playthroughs?: number | null
  completionist_hours?: number | null
  platinum_will?: string
  platinum_reason?: string
  dlc_will?: string
  dlc_reason?: string
}

export interface PlatformGroup {
  platform_id: number
  platform_title: string
  game_platform_infos?: Variant[]
  has_user_progress?: boolean
  unique_achievements_count?: number
  user_platinum_data?: PlatinumData | null
}

export interface CommentUser {
  id?: number
  nickname?: string | null
  username?: string | null
  avatar?: string | null
}

export interface CommentTypeVotes {
  comment_type: string
  positive_votes?: number
  negative_votes?: number
  votes_count?: number
  user_vote?: string | null
}

export interface Comment {
  id: number
  content?: string | null
  link_url?: string | null
  link_title?: string | null
  created_at?: string | null
  game_hours?: number | null
  user?: CommentUser | null
  author?: CommentUser | null
  author_status?: { finish_status?: string | null; platinum_status?: string | null; perfect_status?: boolean | null } | null
  comment_types?: CommentTypeVotes[]
  replies?: Comment[]
}

export interface AchievementPlatform {
  platform_id?: number
  platform_title?: string | null
  platform_category?: string | null
  is_unique_for_game?: boolean
  rarity?: { grade?: string | null; raw?: string | number | null } | null
}

export interface AchievementRecord {
  id: number
  title?: string | null
  title_en?: string | null
  description?: string | null
  icon?: string | null
  progress_max?: number | null
  achievement_details?: Flags | null
  is_unique?: boolean
  platforms?: AchievementPlatform[]
  site_stats?: { achieved_players?: number | null; total_players?: number | null } | null
  user_status?: {
    achieved?: boolean
    achieved_time?: string | null
    platforms?: { platform_id?: number; platform_title?: string | null; achieved_time?: string | null }[]
    progress?: { progress_value?: number | null }[]
  } | null
}
