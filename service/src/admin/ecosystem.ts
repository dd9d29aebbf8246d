// The sister projects' wait lists as staff see them: a summary per project and the entries.
import type { Database } from 'better-sqlite3'
import { ECOSYSTEM_PROJECT_SLUGS } from '../db/projects.js'
import { prepared } from '../db/statements.js'
import { pageOf, type ListAnswer, type ListQuery } from './paging.js'

export interface WaitsQuery extends ListQuery {
  slug?: string
  only_users?: string
  only_anon?: string
}

interface SummaryRow {
  project_slug: string
  total: number
  users: number
  anon: number
}

/** Every known project, also those nobody waits for yet, then any other slug found in the table. */
export function waitsSummary(db: Database): { slugs: SummaryRow[] } {
  const rows = prepared(
    db,
    `SELECT project_slug, COUNT(*) AS total, COUNT(user_id) AS users, COUNT(cookie_id) AS anon
     FROM ecosystem_waits GROUP BY project_slug ORDER BY project_slug`,
  ).all() as SummaryRow[]
  const bySlug = new Map(rows.map((r) => [r.project_slug, r]))
  const known: SummaryRow[] = ECOSYSTEM_PROJECT_SLUGS.map(
    (slug) => bySlug.get(slug) ?? { project_slug: slug, total: 0, users: 0, anon: 0 },
  )
  const others = rows.filter((r) => !(ECOSYSTEM_PROJECT_SLUGS as readonly string[]).includes(r.project_slug))
  return { slugs: [...known, ...others] }
}

export function listWaits(db: Database, query: WaitsQuery): ListAnswer<Record<string, unknown>> {
  const where: string[] = []
  const args: unknown[] = []
  if (query.slug) {
    where.push('w.project_slug = ?')
    args.push(query.slug)
  }
  // Both switches on at once ask for entries that are neither, which is none.
  if (query.only_users === 'true') where.push('w.user_id IS NOT NULL')
  if (query.only_anon === 'true') where.push('w.cookie_id IS NOT NULL')
  const filter = where.length > 0 ? `WHERE ${where.join(' AND ')}` : ''
  const { limit, offset } = pageOf(query)
  const count = prepared(db, `SELECT COUNT(*) FROM ecosystem_waits w ${filter}`).pluck().get(...args) as number
  const results = prepared(
    db,
    `SELECT w.id, w.project_slug, w.user_id, u.nickname AS user_nickname, w.cookie_id, w.created_at
     FROM ecosystem_waits w LEFT JOIN users u ON u.id = w.user_id
     ${filter} ORDER BY w.created_at DESC, w.id DESC LIMIT ? OFFSET ?`,
  ).all(...args, limit, offset) as Record<string, unknown>[]
  return { results, count }
}
