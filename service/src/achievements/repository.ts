// The discussion of achievements and the page of one achievement: comments with one level of
// replies, votes on whether a comment is a tip, a question or a useful link, and the counts
// that the achievement list shows beside each card.
import type { Database, Statement } from 'better-sqlite3'
import { flagsToDetails } from '../db/flags.js'
import { prepared } from '../db/statements.js'
import { achievementIconPath } from '../game/media-paths.js'

export const COMMENT_TYPES = ['advice', 'question', 'useful_link'] as const
export type CommentType = (typeof COMMENT_TYPES)[number]
export const VOTE_CHOICES = ['is_type', 'is_not_type'] as const

export interface CommentSummary {
  total: number
  types: Record<CommentType, number>
  has_comments: boolean
}

interface CommentRow {
  id: number
  user_id: number
  parent_id: number | null
  content: string
  link_url: string | null
  link_title: string | null
  created_at: string
  nickname: string
  name: string
  avatar: string
  total_hours: number | null
  game_finish: string | null
  game_platinum: string | null
  perfect_status: number | null
}

interface VoteRow {
  comment_id: number
  comment_type: CommentType
  positive: number
  negative: number
  mine: string | null
}

const CATEGORY: Record<string, string> = { Steam: 'pc', PlayStation: 'playstation', Xbox: 'xbox' }

/** A collectable achievement counts items; the target is fixed by its id so it never changes. */
function progressTarget(id: number, flags: Record<string, boolean>): number | null {
  return flags.collectable ? 10 + (id % 41) : null
}

export class AchievementRepository {
  constructor(private readonly db: Database) {}

  private sql(source: string): Statement {
    return prepared(this.db, source)
  }

  /** Per achievement of a game: the number of comments and of comments the community typed. */
  summaries(gameId: number): Map<number, CommentSummary> {
    const totals = this.sql(
      `SELECT c.achievement_id AS id, COUNT(*) AS n FROM achievement_comments c
       JOIN achievements a ON a.id = c.achievement_id JOIN game_platform_infos i ON i.id = a.platform_info_id
       WHERE i.game_id = ? AND c.parent_id IS NULL GROUP BY c.achievement_id`,
    ).all(gameId) as { id: number; n: number }[]
    const map = new Map<number, CommentSummary>()
    for (const t of totals) map.set(t.id, { total: t.n, types: { advice: 0, question: 0, useful_link: 0 }, has_comments: t.n > 0 })
    if (map.size === 0) return map
    const typed = this.sql(
      `SELECT c.achievement_id AS id, v.comment_type AS type, COUNT(*) AS n FROM (
         SELECT comment_id, comment_type FROM comment_type_votes GROUP BY comment_id, comment_type
         HAVING SUM(vote_choice = 'is_type') > SUM(vote_choice = 'is_not_type')
       ) v JOIN achievement_comments c ON c.id = v.comment_id
       JOIN achievements a ON a.id = c.achievement_id JOIN game_platform_infos i ON i.id = a.platform_info_id
       WHERE i.game_id = ? GROUP BY c.achievement_id, v.comment_type`,
    ).all(gameId) as { id: number; type: CommentType; n: number }[]
    for (const t of typed) {
      const summary = map.get(t.id)
      if (summary && t.type in summary.types) summary.types[t.type] = t.n
    }
    return map
  }

  gameOf(achievementId: number): number | null {
    const row = this.sql('SELECT i.game_id FROM achievements a JOIN game_platform_infos i ON i.id = a.platform_info_id WHERE a.id = ?')
      .get(achievementId) as { game_id: number } | undefined
    return row?.game_id ?? null
  }

  achievement(achievementId: number, userId: number | null) {
    const a = this.sql(
      `SELECT a.*, i.game_id, i.platform_id, p.title AS platform FROM achievements a
       JOIN game_platform_infos i ON i.id = a.platform_info_id JOIN platforms p ON p.id = i.platform_id WHERE a.id = ?`,
    ).get(achievementId) as
      | { id: number; title: string | null; title_en: string | null; description: string; flags: number; rarity_ps: string | null;
          rarity_xbox: number | null; is_platform_unique: number; game_id: number; platform_id: number; platform: string }
      | undefined
    if (!a) return null
    const details = flagsToDetails(a.flags)
    const achieved = (this.sql('SELECT COUNT(*) AS n FROM user_achievements WHERE achievement_id = ?').get(a.id) as { n: number }).n
    const players = (this.sql('SELECT COUNT(*) AS n FROM user_games WHERE game_id = ?').get(a.game_id) as { n: number }).n
    const share = players > 0 ? Math.round((achieved / players) * 1000) / 10 : 0
    const rarity =
      a.rarity_ps !== null ? { grade: a.rarity_ps, raw: `${share}%` }
      : a.rarity_xbox !== null ? { grade: null, raw: String(a.rarity_xbox) }
      : null
    const progressMax = progressTarget(a.id, details)
    let userStatus = null
    if (userId !== null) {
      const unlock = this.sql('SELECT achieved_time FROM user_achievements WHERE user_id = ? AND achievement_id = ?').get(userId, a.id) as
        | { achieved_time: string }
        | undefined
      userStatus = {
        achieved: unlock !== undefined,
        achieved_time: unlock?.achieved_time ?? null,
        platforms: unlock ? [{ platform_id: a.platform_id, platform_title: a.platform, achieved_time: unlock.achieved_time }] : [],
        progress: !unlock && progressMax !== null ? [{ progress_value: (a.id * 7 + userId) % progressMax }] : [],
      }
    }
    return {
      id: a.id,
      title: a.title,
      title_en: a.title_en,
      description: a.description,
      icon: achievementIconPath(a.id),
      progress_max: progressMax,
      achievement_details: details,
      is_unique: a.is_platform_unique === 1,
      platforms: [
        {
          platform_id: a.platform_id,
          platform_title: a.platform,
          platform_category: CATEGORY[a.platform] ?? 'pc',
          is_unique_for_game: a.is_platform_unique === 1,
          rarity,
        },
      ],
      site_stats: { achieved_players: achieved, total_players: players },
      user_status: userStatus,
    }
  }

  /** Top-level comments, newest first, each with its replies (oldest first) and type votes. */
  comments(achievementId: number, viewer: number | null, opts: { limit?: number; type?: CommentType } = {}) {
    const gameId = this.gameOf(achievementId)
    if (gameId === null) return null
    const select = `SELECT c.*, u.nickname, u.name, u.avatar, ug.total_hours, ug.game_finish, ug.game_platinum, ug.perfect_status
      FROM achievement_comments c JOIN users u ON u.id = c.user_id
      LEFT JOIN user_games ug ON ug.user_id = c.user_id AND ug.game_id = ?`
    const typed = opts.type
      ? `AND c.id IN (SELECT comment_id FROM comment_type_votes WHERE comment_type = ? GROUP BY comment_id
           HAVING SUM(vote_choice = 'is_type') > SUM(vote_choice = 'is_not_type'))`
      : ''
    const params: unknown[] = [gameId, achievementId]
    if (opts.type) params.push(opts.type)
    params.push(opts.limit ?? -1)
    const top = this.sql(`${select} WHERE c.achievement_id = ? AND c.parent_id IS NULL ${typed} ORDER BY c.created_at DESC, c.id DESC LIMIT ?`)
      .all(...params) as CommentRow[]
    if (top.length === 0) return []
    const ids = top.map((c) => c.id)
    const marks = ids.map(() => '?').join(',')
    const replies = this.db
      .prepare(`${select} WHERE c.parent_id IN (${marks}) ORDER BY c.created_at, c.id`)
      .all(gameId, ...ids) as CommentRow[]
    const votes = this.db
      .prepare(
        `SELECT comment_id, comment_type, SUM(vote_choice = 'is_type') AS positive, SUM(vote_choice = 'is_not_type') AS negative,
           MAX(CASE WHEN user_id = ? THEN vote_choice END) AS mine
         FROM comment_type_votes WHERE comment_id IN (${marks}) GROUP BY comment_id, comment_type ORDER BY comment_type`,
      )
      .all(viewer ?? -1, ...ids) as VoteRow[]
    return top.map((c) => ({
      ...this.view(c),
      comment_types: votes
        .filter((v) => v.comment_id === c.id)
        .map((v) => ({
          comment_type: v.comment_type,
          positive_votes: v.positive,
          negative_votes: v.negative,
          votes_count: v.positive - v.negative,
          user_vote: v.mine,
        })),
      replies: replies.filter((r) => r.parent_id === c.id).map((r) => this.view(r)),
    }))
  }

  private view(c: CommentRow) {
    return {
      id: c.id,
      content: c.content,
      link_url: c.link_url,
      link_title: c.link_title,
      created_at: c.created_at,
      game_hours: c.total_hours,
      user: { id: c.user_id, nickname: c.nickname, username: c.name, avatar: c.avatar },
      author_status: {
        finish_status: c.game_finish ?? 'finish_not_set',
        platinum_status: c.game_platinum ?? 'platinum_not_set',
        perfect_status: c.perfect_status === 1,
      },
    }
  }

  comment(commentId: number): { id: number; user_id: number; parent_id: number | null; achievement_id: number } | undefined {
    return this.sql('SELECT id, user_id, parent_id, achievement_id FROM achievement_comments WHERE id = ?').get(commentId) as
      | { id: number; user_id: number; parent_id: number | null; achievement_id: number }
      | undefined
  }

  add(achievementId: number, userId: number, body: { content: string; link_url?: string | null; link_title?: string | null; parent_id?: number | null }, nowIso: string) {
    const info = this.sql(
      'INSERT INTO achievement_comments (achievement_id, user_id, parent_id, content, link_url, link_title, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
    ).run(achievementId, userId, body.parent_id ?? null, body.content, body.link_url ?? null, body.link_title ?? null, nowIso)
    return Number(info.lastInsertRowid)
  }

  remove(commentId: number): void {
    this.sql('DELETE FROM achievement_comments WHERE id = ?').run(commentId)
  }

  vote(commentId: number, userId: number, type: CommentType, choice: string): void {
    this.sql(
      `INSERT INTO comment_type_votes (comment_id, user_id, comment_type, vote_choice) VALUES (?, ?, ?, ?)
       ON CONFLICT (comment_id, user_id, comment_type) DO UPDATE SET vote_choice = excluded.vote_choice`,
    ).run(commentId, userId, type, choice)
  }

  withdraw(commentId: number, userId: number, type: CommentType): boolean {
    return this.sql('DELETE FROM comment_type_votes WHERE comment_id = ? AND user_id = ? AND comment_type = ?').run(commentId, userId, type).changes > 0
  }
}
