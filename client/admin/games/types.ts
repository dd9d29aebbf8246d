// The admin game record and the achievement lists of the game editor, as the service sends them.

export interface GameplayInfo {
  confirmed?: boolean
  passed?: boolean
  no_finish_achieve?: boolean
  completionist_hours?: number | null
  playthroughs?: number | null
  platinum_difficulty?: number | null
  main_completion_hours?: number | null
  main_extra_hours?: number | null
  playthrough_description?: string | null
}

export interface SourceResult {
  error?: string | null
  passed?: boolean
  modified_title?: string | null
  guide_link?: string | null
  hltb_title?: string | null
  completion_hours_description?: string | null
  difficulty_description?: string | null
  missable_trophies_description?: string | null
  playthroughs_description?: string | null
}

export interface AdminGame {
  id: number
  title: string
  image?: string | null
  igdb_id?: number | string | null
  platforms?: { platform: string; game_id_on_platform: string }[]
  cooperative?: boolean
  multiplatform?: boolean
  max_players?: number | null
  has_finish_story_achievement?: boolean
  gameplay_info?: GameplayInfo[]
  stratege_details?: SourceResult[]
  trueachieves_details?: SourceResult[]
  psnprofiles_details?: SourceResult[]
  hltb_details?: SourceResult | null
}

export type FlagSet = Partial<Record<string, boolean | null>>

export interface AchievementDetails {
  icon?: string | null
  title?: string | null
  title_en?: string | null
  description?: string | null
  rarity_ps?: string | null
  rarity_xbox?: string | number | null
  group?: string | null
  progress_max?: number | string | null
  gameplay_achieves_info?: FlagSet[]
}

export interface PlatformAchievement {
  id: number
  achievement: number
  achievement_details: AchievementDetails
}

export interface PlatformGroup {
  platform_title: string
  platform_info_id: number
  achievements: PlatformAchievement[]
}

export interface CombinedAchievement extends AchievementDetails {
  id: number
  game_platform_achievements?: { platform_title: string; game_id_on_platform: string }[]
}
