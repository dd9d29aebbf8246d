// Links between catalogue games and the platforms' own records of them.
import type { Database } from 'better-sqlite3'
import { prepared } from '../db/statements.js'
import { containsPattern, pageOf, searchTerm, type ListAnswer, type ListQuery } from './paging.js'

export interface GamePlatformsQuery extends ListQuery {
  platform?: string
}

interface LinkRow {
  id: number
  game_id: number
  game_title: string
  platform_title: string
  game_id_on_platform: string
  is_default: number
}

export function listGamePlatforms(db: Database, query: GamePlatformsQuery): ListAnswer<Record<string, unknown>> {
  const where: string[] = []
  const args: unknown[] = []
  const term = searchTerm(query)
  if (term !== null) {
    // An id on a platform is matched whole (case aside); a title anywhere in it.
    where.push("(lower(i.game_id_on_platform) = ? OR lower(g.title) LIKE ? ESCAPE '\\')")
    args.push(term, containsPattern(term))
  }
  if (query.platform) {
    where.push('p.title = ?')
    args.push(query.platform)
  }
  const filter = where.length > 0 ? `WHERE ${where.join(' AND ')}` : ''
  const from = `FROM game_platform_infos i JOIN games g ON g.id = i.game_id JOIN platforms p ON p.id = i.platform_id ${filter}`
  const { limit, offset } = pageOf(query)
  const count = prepared(db, `SELECT COUNT(*) ${from}`).pluck().get(...args) as number
  // The first entry of a game on a platform is its default one; later ones are regional editions.
  const rows = prepared(
    db,
    `SELECT i.id, i.game_id, g.title AS game_title, p.title AS platform_title, i.game_id_on_platform,
       NOT EXISTS (SELECT 1 FROM game_platform_infos e WHERE e.game_id = i.game_id AND e.platform_id = i.platform_id AND e.id < i.id) AS is_default
     ${from} ORDER BY i.id LIMIT ? OFFSET ?`,
  ).all(...args, limit, offset) as LinkRow[]
  return { results: rows.map((r) => ({ ...r, is_default: r.is_default === 1 })), count }
}
