// Views of the game record: collection items, the public record, the header, the achievement
// lists per platform with the signed-in user's state, and the achievement statistics.
import type { Database } from 'better-sqlite3'
import { flagsToDetails } from '../db/flags.js'
import { achievementIconPath, coverPath, heroPath } from './media-paths.js'

interface GameRow {
  id: number
  title: string
  release_year: number
  description: string
  igdb_id: number
  cooperative: number
  max_players: number
  game_modes: string
  main_completion_hours: number
  main_extra_hours: number
  completionist_hours: number
  playthroughs: number
  platinum_difficulty: number
  no_finish_achieve: number
  player_count: number
  total_hours: number
  total_players: number
  total_ratings: number
  players_last_week: number
  finish_success_count: number
  platinum_count: number
  perfect_count: number
}

export type CollectionKey = 'recent' | 'popular' | 'most-played' | 'rating'

const COLLECTION_ORDER: Record<CollectionKey, string> = {
  recent: 'recent_adds DESC',
  popular: 'player_count DESC',
  'most-played': 'total_hours DESC',
  rating: 'rating_score DESC',
}

export const COLLECTION_SIZE = 20

function collectionItem(g: Pick<GameRow, 'id' | 'title' | 'player_count' | 'total_hours' | 'total_players' | 'total_ratings'>) {
  return {
    id: g.id,
    title: g.title,
    image: coverPath(g.id),
    player_count: g.player_count,
    total_hours: g.total_hours,
    total_players: g.total_players,
    total_ratings: g.total_ratings,
  }
}

const ITEM_COLUMNS = 'id, title, player_count, total_hours, total_players, total_ratings'

export function collection(db: Database, key: CollectionKey) {
  const rows = db
    .prepare(`SELECT ${ITEM_COLUMNS} FROM games ORDER BY ${COLLECTION_ORDER[key]}, id LIMIT ?`)
    .all(COLLECTION_SIZE) as GameRow[]
  return rows.map(collectionItem)
}

export function searchGames(db: Database, pattern: string, limit: number) {
  const rows = db
    .prepare(`SELECT ${ITEM_COLUMNS} FROM games WHERE title GLOB ? ORDER BY player_count DESC, id LIMIT ?`)
    .all(pattern, limit) as GameRow[]
  return rows.map(collectionItem)
}

export function searchAchievements(db: Database, pattern: string, limit: number) {
  const rows = db
    .prepare(
      `SELECT a.id, COALESCE(a.title, a.title_en) AS title, g.id AS game_id, g.title AS game_title
       FROM achievements a
       JOIN game_platform_infos i ON i.id = a.platform_info_id
       JOIN games g ON g.id = i.game_id
       WHERE a.title GLOB ? OR a.title_en GLOB ?
       LIMIT ?`,
    )
    .all(pattern, pattern, limit * 4) as { id: number; title: string; game_id: number; game_title: string }[]
  // A game lists the same achievement once per platform; a hit names it once.
  const seen = new Set<string>()
  const hits = []
  for (const a of rows) {
    const key = `${a.game_id}\u0000${a.title}`
    if (seen.has(key)) continue
    seen.add(key)
    hits.push({
      type: 'achievement',
      id: a.id,
      url: `/games/${a.game_id}/achivements/view/${a.id}`,
      image: achievementIconPath(a.id),
      title: a.title,
      game_title: a.game_title,
    })
    if (hits.length === limit) break
  }
  return hits
}

function gameRow(db: Database, id: number): GameRow | undefined {
  return db.prepare('SELECT * FROM games WHERE id = ?').get(id) as GameRow | undefined
}

function genres(db: Database, gameId: number): { id: number; title: string }[] {
  return db
    .prepare('SELECT g.id, g.title FROM game_genres gg JOIN genres g ON g.id = gg.genre_id WHERE gg.game_id = ? ORDER BY g.id')
    .all(gameId) as { id: number; title: string }[]
}

interface VariantRow {
  id: number
  platform_id: number
  platform: string
  game_id_on_platform: string
}

function variants(db: Database, gameId: number): VariantRow[] {
  return db
    .prepare(
      `SELECT i.id, i.platform_id, p.title AS platform, i.game_id_on_platform
       FROM game_platform_infos i JOIN platforms p ON p.id = i.platform_id
       WHERE i.game_id = ? ORDER BY i.platform_id, i.id`,
    )
    .all(gameId) as VariantRow[]
}

export function publicGame(db: Database, id: number) {
  const g = gameRow(db, id)
  if (!g) return null
  return {
    id: g.id,
    title: g.title,
    image: coverPath(g.id),
    big_image: heroPath(g.id),
    release_year: g.release_year,
    description: g.description,
    igdb_id: g.igdb_id,
    cooperative: g.cooperative === 1,
    max_players: g.max_players,
    game_modes: JSON.parse(g.game_modes) as string[],
    genres: genres(db, id),
    platforms: variants(db, id).map((v) => ({ platform: v.platform, game_id_on_platform: v.game_id_on_platform })),
    player_count: g.player_count,
  }
}

export function gameHeader(db: Database, id: number) {
  const g = gameRow(db, id)
  if (!g) return null
  const perPlatform: Record<string, number> = {}
  const counts = db
    .prepare(
      `SELECT p.title AS platform, MAX(c.n) AS n FROM (
         SELECT i.platform_id, COUNT(a.id) AS n FROM game_platform_infos i
         LEFT JOIN achievements a ON a.platform_info_id = i.id WHERE i.game_id = ? GROUP BY i.id
       ) c JOIN platforms p ON p.id = c.platform_id GROUP BY p.id ORDER BY p.id`,
    )
    .all(id) as { platform: string; n: number }[]
  for (const c of counts) perPlatform[c.platform] = c.n
  return {
    image: coverPath(g.id),
    release_year: g.release_year,
    hero_image: { full: heroPath(g.id), thumbnail: heroPath(g.id) },
    game_modes: JSON.parse(g.game_modes) as string[],
    cooperative: g.cooperative === 1,
    main_completion_hours: g.main_completion_hours,
    players_last_week: g.players_last_week,
    finish_success_count: g.finish_success_count,
    platform_achievements: perPlatform,
    genres: genres(db, id),
  }
}

interface AchievementRow {
  id: number
  platform_info_id: number
  title: string | null
  title_en: string | null
  description: string
  grp: string
  hidden: number
  rarity_ps: string | null
  rarity_xbox: number | null
  is_platform_unique: number
  flags: number
}

const EMPTY_COMMENT_SUMMARY = { total: 0, types: { advice: 0, question: 0, useful_link: 0 }, has_comments: false }

export function gameAchievements(db: Database, gameId: number, userId: number | null) {
  const g = gameRow(db, gameId)
  if (!g) return null
  const vs = variants(db, gameId)
  const rows = db
    .prepare(
      `SELECT a.* FROM achievements a JOIN game_platform_infos i ON i.id = a.platform_info_id
       WHERE i.game_id = ? ORDER BY a.platform_info_id, a.id`,
    )
    .all(gameId) as AchievementRow[]

  const unlocked = new Map<number, string>()
  const owned = new Set<number>()
  let configs: { game_platinum: string; game_dlc: string } | undefined
  if (userId !== null) {
    const unlocks = db
      .prepare(
        `SELECT ua.achievement_id, ua.achieved_time FROM user_achievements ua
         JOIN achievements a ON a.id = ua.achievement_id
         JOIN game_platform_infos i ON i.id = a.platform_info_id
         WHERE ua.user_id = ? AND i.game_id = ?`,
      )
      .all(userId, gameId) as { achievement_id: number; achieved_time: string }[]
    for (const u of unlocks) unlocked.set(u.achievement_id, u.achieved_time)
    const ownedRows = db
      .prepare(
        `SELECT p.platform_info_id FROM user_games ug JOIN user_game_platforms p ON p.user_game_id = ug.id
         WHERE ug.user_id = ? AND ug.game_id = ?`,
      )
      .all(userId, gameId) as { platform_info_id: number }[]
    for (const o of ownedRows) owned.add(o.platform_info_id)
    configs = db
      .prepare('SELECT game_platinum, game_dlc FROM user_games WHERE user_id = ? AND game_id = ?')
      .get(userId, gameId) as typeof configs
  }

  const byVariant = new Map<number, AchievementRow[]>()
  for (const r of rows) {
    const list = byVariant.get(r.platform_info_id)
    if (list) list.push(r)
    else byVariant.set(r.platform_info_id, [r])
  }

  const groups: Record<string, unknown>[] = []
  for (const v of vs) {
    let group = groups.find((x) => x.platform_id === v.platform_id)
    if (!group) {
      group = {
        platform_id: v.platform_id,
        platform_title: v.platform,
        game_platform_infos: [],
        has_user_progress: false,
        unique_achievements_count: 0,
        user_platinum_data: {
          platinum_difficulty: g.platinum_difficulty,
          playthroughs: g.playthroughs,
          completionist_hours: g.completionist_hours,
          platinum_will: configs?.game_platinum ?? 'platinum_not_set',
          platinum_reason: '',
          dlc_will: configs?.game_dlc ?? 'dlc_not_set',
          dlc_reason: '',
        },
      }
      groups.push(group)
    }
    const list = byVariant.get(v.id) ?? []
    const achievements = list.map((a) => {
      const time = unlocked.get(a.id)
      return {
        id: a.id,
        title: a.title,
        title_en: a.title_en,
        description: a.description,
        icon: achievementIconPath(a.id),
        group: a.grp,
        hidden: a.hidden === 1,
        achieved: time !== undefined,
        achieved_time: time ?? null,
        rarity_ps: a.rarity_ps,
        rarity_xbox: a.rarity_xbox,
        is_platform_unique: a.is_platform_unique === 1,
        achievement_details: flagsToDetails(a.flags),
        comment_summary: EMPTY_COMMENT_SUMMARY,
      }
    })
    const isOwned = owned.has(v.id)
    if (isOwned || achievements.some((a) => a.achieved)) group.has_user_progress = true
    group.unique_achievements_count = Math.max(
      group.unique_achievements_count as number,
      achievements.filter((a) => a.is_platform_unique).length,
    )
    ;(group.game_platform_infos as unknown[]).push({
      platform_info_id: v.id,
      is_user_owned: isOwned,
      game_id_on_platform: v.game_id_on_platform,
      achievements,
    })
  }
  return groups
}

export function achievementStats(db: Database, gameId: number, userId: number | null) {
  const g = gameRow(db, gameId)
  if (!g) return null
  let friendsWithPlatinum = 0
  if (userId !== null) {
    const row = db
      .prepare(
        `SELECT COUNT(*) AS n FROM user_games ug
         WHERE ug.game_id = ? AND ug.game_platinum = 'platinum_success' AND ug.user_id IN (
           SELECT friend_id FROM friendships WHERE user_id = ? UNION SELECT user_id FROM friendships WHERE friend_id = ?)`,
      )
      .get(gameId, userId, userId) as { n: number }
    friendsWithPlatinum = row.n
  }
  return {
    total_players: g.total_players,
    platinum_count: g.platinum_count,
    perfect_count: g.perfect_count,
    friends_with_platinum: friendsWithPlatinum,
  }
}
