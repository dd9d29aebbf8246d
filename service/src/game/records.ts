// The game root's storage and its views of the game record: collection items, the public record,
// the header, the achievement lists per platform with the signed-in user's state, and the
// achievement statistics.
import type { Database, Statement } from 'better-sqlite3'
import { prepared } from '../db/statements.js'
import type { CommentSummary } from '../achievements/repository.js'
import { achievementTail, type AchievementListParts } from './achievement-lists.js'
import { coverPath, heroPath } from './media-paths.js'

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

// Pieces of the achievement-list JSON that every answer repeats.
const COMMA = Buffer.from(',')
const CLOSE_LIST = Buffer.from(']}')

const COLLECTION_ORDER: Record<CollectionKey, string> = {
  recent: 'recent_adds DESC',
  popular: 'player_count DESC',
  'most-played': 'total_hours DESC',
  rating: 'rating_score DESC',
}

export const COLLECTION_SIZE = 20

export function collectionItem(g: Pick<GameRow, 'id' | 'title' | 'player_count' | 'total_hours' | 'total_players' | 'total_ratings'>) {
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

export const ITEM_COLUMNS = 'id, title, player_count, total_hours, total_players, total_ratings'

interface VariantRow {
  id: number
  platform_id: number
  platform: string
  game_id_on_platform: string
}

/** The game's store pages outside the service: Steam's, for each Steam entry. */
function storeLinks(variants: VariantRow[]): { title: string; url: string }[] {
  return variants
    .filter((v) => v.platform === 'Steam' && /^\d+$/.test(v.game_id_on_platform))
    .map((v) => ({ title: 'Страница в Steam', url: `https://store.steampowered.com/app/${v.game_id_on_platform}/` }))
}

/** The discussion's counts per achievement, from the route family that keeps the comments. */
export type CommentSummaries = Map<number, CommentSummary>

/** The catalogue's statements are prepared on first use and kept with the connection. */
export class CatalogueRepository {
  constructor(private readonly db: Database) {}

  private sql(source: string): Statement {
    return prepared(this.db, source)
  }

  collection(key: CollectionKey) {
    const rows = this.sql(`SELECT ${ITEM_COLUMNS} FROM games ORDER BY ${COLLECTION_ORDER[key]}, id LIMIT ?`).all(COLLECTION_SIZE) as GameRow[]
    return rows.map(collectionItem)
  }

  private gameRow(id: number): GameRow | undefined {
    return this.sql('SELECT * FROM games WHERE id = ?').get(id) as GameRow | undefined
  }

  private genres(gameId: number): { id: number; title: string }[] {
    return this.sql('SELECT g.id, g.title FROM game_genres gg JOIN genres g ON g.id = gg.genre_id WHERE gg.game_id = ? ORDER BY g.id')
      .all(gameId) as { id: number; title: string }[]
  }


  /** Reference terms of one kind linked to the game (themes, developers), as the about page lists them. */
  private terms(gameId: number, kind: string): { id: number; title: string }[] {
    return this.sql(
        `SELECT t.id, COALESCE(t.title_rus, t.title_en) AS title FROM taxonomy_games tg JOIN taxonomy_terms t ON t.id = tg.term_id
         WHERE tg.game_id = ? AND t.kind = ? ORDER BY t.id`,
      )
      .all(gameId, kind) as { id: number; title: string }[]
  }

  /** The number of achievements on each platform: the largest list among the platform's entries. */
  private achievementCounts(gameId: number): Record<string, number> {
    const perPlatform: Record<string, number> = {}
    const counts = this.sql(
        `SELECT p.title AS platform, MAX(c.n) AS n FROM (
           SELECT i.platform_id, COUNT(a.id) AS n FROM game_platform_infos i
           LEFT JOIN achievements a ON a.platform_info_id = i.id WHERE i.game_id = ? GROUP BY i.id
         ) c JOIN platforms p ON p.id = c.platform_id GROUP BY p.id ORDER BY p.id`,
      )
      .all(gameId) as { platform: string; n: number }[]
    for (const c of counts) perPlatform[c.platform] = c.n
    return perPlatform
  }

  private variants(gameId: number): VariantRow[] {
    return this.sql(
        `SELECT i.id, i.platform_id, p.title AS platform, i.game_id_on_platform
         FROM game_platform_infos i JOIN platforms p ON p.id = i.platform_id
         WHERE i.game_id = ? ORDER BY i.platform_id, i.id`,
      )
      .all(gameId) as VariantRow[]
  }

  publicGame(id: number) {
    const g = this.gameRow(id)
    if (!g) return null
    const variants = this.variants(id)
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
      genres: this.genres(id),
      platforms: variants.map((v) => ({ platform: v.platform, game_id_on_platform: v.game_id_on_platform })),
      platform_achievements: this.achievementCounts(id),
      themes: this.terms(id, 'themes'),
      developers: this.terms(id, 'developers'),
      main_completion_hours: g.main_completion_hours,
      main_extra_hours: g.main_extra_hours,
      completionist_hours: g.completionist_hours,
      players_last_week: g.players_last_week,
      finish_success_count: g.finish_success_count,
      player_count: g.player_count,
      links: storeLinks(variants),
    }
  }

  gameHeader(id: number) {
    const g = this.gameRow(id)
    if (!g) return null
    return {
      image: coverPath(g.id),
      release_year: g.release_year,
      hero_image: { full: heroPath(g.id), thumbnail: heroPath(g.id) },
      game_modes: JSON.parse(g.game_modes) as string[],
      cooperative: g.cooperative === 1,
      main_completion_hours: g.main_completion_hours,
      players_last_week: g.players_last_week,
      finish_success_count: g.finish_success_count,
      platform_achievements: this.achievementCounts(id),
      genres: this.genres(id),
    }
  }



  /**
   * The achievement lists per platform as UTF-8 JSON, with the caller's unlocks, owned entries and
   * plans when a user is given. The achievements' public part comes serialised from `parts`.
   */
  gameAchievements(gameId: number, userId: number | null, parts: AchievementListParts, summaries: CommentSummaries = new Map()): Buffer | null {
    const g = this.gameRow(gameId)
    if (!g) return null
    const vs = this.variants(gameId)
    const byEntry = parts.of(gameId)

    const unlocked = new Map<number, string>()
    const owned = new Set<number>()
    let configs: { game_platinum: string; game_dlc: string; reason: string | null } | undefined
    if (userId !== null) {
      const unlocks = this.sql(
          `SELECT ua.achievement_id, ua.achieved_time FROM user_achievements ua
           JOIN achievements a ON a.id = ua.achievement_id
           JOIN game_platform_infos i ON i.id = a.platform_info_id
           WHERE ua.user_id = ? AND i.game_id = ?`,
        )
        .all(userId, gameId) as { achievement_id: number; achieved_time: string }[]
      for (const u of unlocks) unlocked.set(u.achievement_id, u.achieved_time)
      const ownedRows = this.sql(
          `SELECT p.platform_info_id FROM user_games ug JOIN user_game_platforms p ON p.user_game_id = ug.id
           WHERE ug.user_id = ? AND ug.game_id = ?`,
        )
        .all(userId, gameId) as { platform_info_id: number }[]
      for (const o of ownedRows) owned.add(o.platform_info_id)
      configs = this.sql(
          `SELECT ug.game_platinum, ug.game_dlc, t.game_not_platinum_reason AS reason FROM user_games ug
           LEFT JOIN game_detail_texts t ON t.user_game_id = ug.id WHERE ug.user_id = ? AND ug.game_id = ?`,
        )
        .get(userId, gameId) as typeof configs
    }

    interface Group {
      fields: {
        platform_id: number
        platform_title: string
        has_user_progress: boolean
        unique_achievements_count: number
        user_platinum_data: Record<string, unknown>
      }
      /** Each store entry's JSON, in pieces joined once at the end. */
      entries: Buffer[][]
    }
    const groups: Group[] = []
    for (const v of vs) {
      let group = groups.find((x) => x.fields.platform_id === v.platform_id)
      if (!group) {
        group = {
          fields: {
            platform_id: v.platform_id,
            platform_title: v.platform,
            has_user_progress: false,
            unique_achievements_count: 0,
            user_platinum_data: {
              platinum_difficulty: g.platinum_difficulty,
              playthroughs: g.playthroughs,
              completionist_hours: g.completionist_hours,
              platinum_will: configs?.game_platinum ?? 'platinum_not_set',
              platinum_reason: configs?.reason ?? '',
              dlc_will: configs?.game_dlc ?? 'dlc_not_set',
              dlc_reason: '',
            },
          },
          entries: [],
        }
        groups.push(group)
      }
      const list = byEntry.get(v.id)
      const isOwned = owned.has(v.id)
      const head = JSON.stringify({ platform_info_id: v.id, is_user_owned: isOwned, game_id_on_platform: v.game_id_on_platform })
      const pieces: Buffer[] = [Buffer.from(`${head.slice(0, -1)},"achievements":[`)]
      let anyAchieved = false
      if (list) {
        for (let i = 0; i < list.ids.length; i++) {
          const time = unlocked.get(list.ids[i])
          if (time !== undefined) anyAchieved = true
          if (i > 0) pieces.push(COMMA)
          pieces.push(list.open[i], achievementTail(time, summaries.get(list.ids[i])))
        }
      }
      pieces.push(CLOSE_LIST)
      if (isOwned || anyAchieved) group.fields.has_user_progress = true
      group.fields.unique_achievements_count = Math.max(group.fields.unique_achievements_count, list?.uniqueCount ?? 0)
      group.entries.push(pieces)
    }
    const out: Buffer[] = [Buffer.from('[')]
    groups.forEach((group, g) => {
      if (g > 0) out.push(COMMA)
      out.push(Buffer.from(`${JSON.stringify(group.fields).slice(0, -1)},"game_platform_infos":[`))
      group.entries.forEach((pieces, e) => {
        if (e > 0) out.push(COMMA)
        for (const piece of pieces) out.push(piece)
      })
      out.push(CLOSE_LIST)
    })
    out.push(Buffer.from(']'))
    return Buffer.concat(out)
  }

  achievementStats(gameId: number, userId: number | null) {
    const g = this.gameRow(gameId)
    if (!g) return null
    let friendsWithPlatinum = 0
    if (userId !== null) {
      const row = this.sql(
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
}
