// What players do together, as staff look into it: friendships in every state, comments on
// achievements, chat threads with their messages, and the catalogue's achievements with their
// labelling state. Read only.
import type { Database } from 'better-sqlite3'
import { ACHIEVEMENT_FLAGS } from '../db/flags.js'
import { prepared } from '../db/statements.js'
import { achievementIconPath } from '../game/media-paths.js'
import { containsPattern, pageOf, searchTerm, type ListAnswer, type ListQuery } from './paging.js'

type Rows = Record<string, unknown>[]

export const FRIENDSHIP_STATUSES = ['PENDING', 'ACCEPTED', 'REJECTED', 'BLOCKED'] as const

export interface FriendshipsQuery extends ListQuery {
  status?: string
}

// One relation per row whatever table holds it: friends, requests (open or refused) and blocks.
const RELATIONS = `
  SELECT 'f' || id AS id, user_id AS from_id, friend_id AS to_id, 'ACCEPTED' AS status, '' AS message, created_at AS updated_at FROM friendships
  UNION ALL SELECT 'r' || id, from_user, to_user, status, message, updated_at FROM friend_requests
  UNION ALL SELECT 'b' || id, user_id, blocked_user_id, 'BLOCKED', '', created_at FROM blocks`

export function listFriendships(db: Database, query: FriendshipsQuery): ListAnswer<Record<string, unknown>> {
  const where: string[] = []
  const args: unknown[] = []
  const term = searchTerm(query)
  if (term !== null) {
    where.push("(fold(a.nickname) LIKE ? ESCAPE '\\' OR fold(b.nickname) LIKE ? ESCAPE '\\')")
    args.push(containsPattern(term), containsPattern(term))
  }
  if (query.status) {
    where.push('r.status = ?')
    args.push(query.status)
  }
  const filter = where.length > 0 ? `WHERE ${where.join(' AND ')}` : ''
  const from = `FROM (${RELATIONS}) r JOIN users a ON a.id = r.from_id JOIN users b ON b.id = r.to_id ${filter}`
  const { limit, offset } = pageOf(query)
  const count = prepared(db, `SELECT COUNT(*) ${from}`).pluck().get(...args) as number
  const results = prepared(
    db,
    `SELECT r.id, r.from_id AS from_user_id, a.nickname AS from_user_nickname, r.to_id AS to_user_id, b.nickname AS to_user_nickname,
       r.status, nullif(r.message, '') AS message, r.updated_at
     ${from} ORDER BY r.updated_at DESC, r.id LIMIT ? OFFSET ?`,
  ).all(...args, limit, offset) as Rows
  return { count, results }
}

export interface CommentsQuery extends ListQuery {
  with_link?: string
  achievement_id?: number
  author_id?: number
}

export function listComments(db: Database, query: CommentsQuery): ListAnswer<Record<string, unknown>> {
  const where: string[] = []
  const args: unknown[] = []
  const term = searchTerm(query)
  if (term !== null) {
    const like = containsPattern(term)
    where.push("(fold(c.content) LIKE ? ESCAPE '\\' OR fold(u.nickname) LIKE ? ESCAPE '\\' OR fold(ifnull(a.title, '')) LIKE ? ESCAPE '\\' OR fold(ifnull(a.title_en, '')) LIKE ? ESCAPE '\\')")
    args.push(like, like, like, like)
  }
  if (query.with_link === 'true') where.push("ifnull(c.link_url, '') != ''")
  if (query.achievement_id !== undefined) {
    where.push('c.achievement_id = ?')
    args.push(query.achievement_id)
  }
  if (query.author_id !== undefined) {
    where.push('c.user_id = ?')
    args.push(query.author_id)
  }
  const filter = where.length > 0 ? `WHERE ${where.join(' AND ')}` : ''
  const from = `FROM achievement_comments c JOIN users u ON u.id = c.user_id JOIN achievements a ON a.id = c.achievement_id
    JOIN game_platform_infos i ON i.id = a.platform_info_id JOIN games g ON g.id = i.game_id ${filter}`
  const { limit, offset } = pageOf(query)
  const count = prepared(db, `SELECT COUNT(*) ${from}`).pluck().get(...args) as number
  const results = prepared(
    db,
    `SELECT c.id, c.user_id AS author_id, u.nickname AS author_nickname, c.created_at, c.content, c.link_url, c.link_title,
       c.parent_id AS parent_comment, i.game_id, g.title AS game_title, ifnull(a.title, a.title_en) AS achievement_title,
       (SELECT COUNT(*) FROM comment_type_votes v WHERE v.comment_id = c.id AND v.vote_choice = 'is_type') AS likes,
       (SELECT COUNT(*) FROM comment_type_votes v WHERE v.comment_id = c.id AND v.vote_choice = 'is_not_type') AS dislikes,
       (SELECT COUNT(*) FROM achievement_comments r WHERE r.parent_id = c.id) AS replies_count
     ${from}
     ORDER BY c.created_at DESC, c.id DESC LIMIT ? OFFSET ?`,
  ).all(...args, limit, offset) as Rows
  return { count, results }
}

export interface ThreadsQuery extends ListQuery {
  type?: string
}

function participantsOf(db: Database, threadId: number) {
  return prepared(db, 'SELECT u.id, u.nickname FROM thread_participants p JOIN users u ON u.id = p.user_id WHERE p.thread_id = ? ORDER BY u.nickname')
    .all(threadId) as { id: number; nickname: string }[]
}

function threadRecord(db: Database, t: { id: number; thread_type: string; name: string; created_at: string }) {
  const last = prepared(
    db,
    `SELECT u.nickname AS sender_nickname, m.created_at AS timestamp, m.content FROM messages m JOIN users u ON u.id = m.sender_id
     WHERE m.thread_id = ? ORDER BY m.id DESC LIMIT 1`,
  ).get(t.id) as { sender_nickname: string; timestamp: string; content: string } | undefined
  return {
    id: t.id,
    thread_type: t.thread_type,
    name: t.name || null,
    participants: participantsOf(db, t.id),
    messages_count: prepared(db, 'SELECT COUNT(*) FROM messages WHERE thread_id = ?').pluck().get(t.id) as number,
    last_message_preview: last ?? null,
    created_at: t.created_at,
  }
}

export function listThreads(db: Database, query: ThreadsQuery): ListAnswer<Record<string, unknown>> {
  const where: string[] = []
  const args: unknown[] = []
  const term = searchTerm(query)
  if (term !== null) {
    const like = containsPattern(term)
    where.push(`(fold(t.name) LIKE ? ESCAPE '\\' OR EXISTS (SELECT 1 FROM thread_participants p JOIN users u ON u.id = p.user_id
      WHERE p.thread_id = t.id AND fold(u.nickname) LIKE ? ESCAPE '\\'))`)
    args.push(like, like)
  }
  if (query.type) {
    where.push('t.thread_type = ?')
    args.push(query.type)
  }
  const filter = where.length > 0 ? `WHERE ${where.join(' AND ')}` : ''
  const { limit, offset } = pageOf(query)
  const count = prepared(db, `SELECT COUNT(*) FROM threads t ${filter}`).pluck().get(...args) as number
  const threads = prepared(db, `SELECT t.id, t.thread_type, t.name, t.created_at FROM threads t ${filter} ORDER BY t.updated_at DESC, t.id DESC LIMIT ? OFFSET ?`)
    .all(...args, limit, offset) as { id: number; thread_type: string; name: string; created_at: string }[]
  return { count, results: threads.map((t) => threadRecord(db, t)) }
}

export function threadById(db: Database, id: number) {
  const t = prepared(db, 'SELECT id, thread_type, name, created_at FROM threads WHERE id = ?').get(id) as
    | { id: number; thread_type: string; name: string; created_at: string }
    | undefined
  return t ? threadRecord(db, t) : null
}

/** A thread's messages, newest first. */
export function threadMessages(db: Database, id: number, query: ListQuery): ListAnswer<Record<string, unknown>> {
  const { limit, offset } = pageOf(query)
  const count = prepared(db, 'SELECT COUNT(*) FROM messages WHERE thread_id = ?').pluck().get(id) as number
  const rows = prepared(
    db,
    `SELECT m.id, m.sender_id, u.nickname AS sender_nickname, m.created_at AS timestamp, m.is_edited, m.message_type,
       (SELECT COUNT(*) FROM chat_media x WHERE x.message_id = m.id) AS attachments_count, m.content
     FROM messages m JOIN users u ON u.id = m.sender_id WHERE m.thread_id = ? ORDER BY m.id DESC LIMIT ? OFFSET ?`,
  ).all(id, limit, offset) as (Record<string, unknown> & { is_edited: number })[]
  return { count, results: rows.map((m) => ({ ...m, is_edited: m.is_edited === 1 })) }
}

export interface AchievementsQuery extends ListQuery {
  missing_translation?: string
  missing_group?: string
  unconfirmed?: string
}

interface AchievementRow {
  id: number
  title: string | null
  title_en: string | null
  description: string
  game_id: number
  game_title: string
  grp: string | null
  rarity_ps: string | null
  rarity_xbox: number | null
  hidden: number
  flags: number
  confirmed: number | null
  comments_count: number
}

export function listAchievements(db: Database, query: AchievementsQuery): ListAnswer<Record<string, unknown>> {
  const where: string[] = []
  const args: unknown[] = []
  const term = searchTerm(query)
  if (term !== null) {
    // Titles, descriptions and game titles through their trigram indexes, which need three
    // characters; a shorter term looks at titles only. An id is matched whole.
    if (term.length >= 3) {
      const phrase = `"${term.replace(/"/g, '""')}"`
      // One list of candidate ids, so that SQLite reads only those achievements.
      where.push(`a.id IN (SELECT rowid FROM achievements_search WHERE achievements_search MATCH ?
        UNION SELECT rowid FROM achievement_descriptions_search WHERE achievement_descriptions_search MATCH ?
        UNION SELECT x.id FROM achievements x JOIN game_platform_infos xi ON xi.id = x.platform_info_id
          WHERE xi.game_id IN (SELECT rowid FROM games_search WHERE games_search MATCH ?)
        UNION SELECT ?)`)
      args.push(phrase, phrase, phrase, /^\d+$/.test(term) ? Number(term) : -1)
    } else {
      const like = containsPattern(term)
      where.push("(a.title LIKE ? ESCAPE '\\' OR a.title_en LIKE ? ESCAPE '\\' OR a.id = ?)")
      args.push(like, like, /^\d+$/.test(term) ? Number(term) : -1)
    }
  }
  if (query.missing_translation === 'true') where.push("ifnull(a.title_en, '') = ''")
  if (query.missing_group === 'true') where.push("ifnull(a.grp, '') = ''")
  if (query.unconfirmed === 'true') where.push('ifnull(r.confirmed, 0) = 0')
  const filter = where.length > 0 ? `WHERE ${where.join(' AND ')}` : ''
  const from = `FROM achievements a JOIN game_platform_infos i ON i.id = a.platform_info_id JOIN games g ON g.id = i.game_id
    LEFT JOIN game_reviews r ON r.game_id = i.game_id ${filter}`
  const { limit, offset } = pageOf(query)
  // Every achievement belongs to a store entry of a game, so counting needs the review only.
  const countFrom = query.unconfirmed === 'true'
    ? `FROM achievements a JOIN game_platform_infos i ON i.id = a.platform_info_id LEFT JOIN game_reviews r ON r.game_id = i.game_id ${filter}`
    : `FROM achievements a ${filter}`
  const count = prepared(db, `SELECT COUNT(*) ${countFrom}`).pluck().get(...args) as number
  const rows = prepared(
    db,
    `SELECT a.id, a.title, a.title_en, a.description, i.game_id, g.title AS game_title, a.grp, a.rarity_ps, a.rarity_xbox,
       a.hidden, a.flags, r.confirmed,
       (SELECT COUNT(*) FROM achievement_comments c WHERE c.achievement_id = a.id) AS comments_count
     ${from} ORDER BY a.id LIMIT ? OFFSET ?`,
  ).all(...args, limit, offset) as AchievementRow[]
  return {
    count,
    results: rows.map((a) => {
      const flags: Record<string, boolean> = {}
      ACHIEVEMENT_FLAGS.forEach((name, bit) => (flags[name] = (a.flags & (1 << bit)) !== 0))
      return {
        id: a.id,
        icon: achievementIconPath(a.id),
        title: a.title,
        title_en: a.title_en,
        description: a.description,
        game_id: a.game_id,
        game_title: a.game_title,
        group: a.grp || null,
        rarity_ps: a.rarity_ps,
        rarity_xbox: a.rarity_xbox,
        hidden: a.hidden === 1,
        comments_count: a.comments_count,
        // A game staff never took into review has no labelling state to show.
        flags: a.confirmed === null ? null : { confirmed: a.confirmed === 1, ...flags },
      }
    }),
  }
}
