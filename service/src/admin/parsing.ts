// The outside sources' results as the parsing pages read them: each game's result per source is
// passed, failed (an error text) or pending (never parsed, or parsed without a verdict yet).
import type { Database } from 'better-sqlite3'
import { prepared } from '../db/statements.js'
import { SOURCES, type Source } from './games.js'
import { containsPattern, pageOf, searchTerm, type ListAnswer, type ListQuery } from './paging.js'

export type SourceState = 'passed' | 'error' | 'pending'

/** The fields of each source's result that its list shows, besides the verdict. */
const FIELDS: Record<Source, readonly string[]> = {
  hltb: ['hltb_title', 'gameplay_main', 'gameplay_main_extra', 'gameplay_completionist'],
  stratege: ['modified_title', 'platform', 'difficulty', 'completion_hours', 'playthroughs', 'used_link'],
  psnprofiles: ['modified_title', 'platform', 'difficulty', 'completion_hours', 'playthroughs', 'guide_link'],
  trueachievements: ['modified_title'],
}

// The source name is one of SOURCES and is checked before it reaches these texts.
const passedOf = (source: Source) => `coalesce(json_extract(r.${source}, '$.passed') = 1, 0)`
const errorOf = (source: Source) => `(NOT ${passedOf(source)} AND json_extract(r.${source}, '$.error') IS NOT NULL)`

function stateFilter(source: Source, state: SourceState): string {
  if (state === 'passed') return passedOf(source)
  if (state === 'error') return errorOf(source)
  return `(NOT ${passedOf(source)} AND NOT ${errorOf(source)})`
}

interface SourceCounts {
  name: Source
  total: number
  passed: number
  error: number
  pending: number
}

/** Counts per source over the whole catalogue: a game without a result counts as pending. */
export function sourceCounts(db: Database): SourceCounts[] {
  const columns = SOURCES.map((s) => `SUM(${passedOf(s)}) AS ${s}_passed, SUM(${errorOf(s)}) AS ${s}_error`).join(', ')
  const row = prepared(db, `SELECT COUNT(*) AS total, ${columns} FROM games g LEFT JOIN game_reviews r ON r.game_id = g.id`).get() as Record<
    string,
    number | null
  >
  const total = row.total ?? 0
  return SOURCES.map((name) => {
    const passed = row[`${name}_passed`] ?? 0
    const error = row[`${name}_error`] ?? 0
    return { name, total, passed, error, pending: total - passed - error }
  })
}

/** Games whose raw snapshot of each outside API is stored. */
export function snapshotTotals(db: Database): Record<string, number> {
  const counts = new Map(
    (prepared(db, 'SELECT source, COUNT(*) AS n FROM game_snapshots GROUP BY source').all() as { source: string; n: number }[]).map((r) => [
      r.source,
      r.n,
    ]),
  )
  return {
    games_total: prepared(db, 'SELECT COUNT(*) FROM games').pluck().get() as number,
    igdb_full_info: counts.get('igdb') ?? 0,
    steam_full_info: counts.get('steam') ?? 0,
    psn_full_info: counts.get('psn') ?? 0,
    xbox_full_info: counts.get('xbox') ?? 0,
  }
}

export function parseStatus(db: Database) {
  return { sources: sourceCounts(db), totals: snapshotTotals(db) }
}

export interface SourceQuery extends ListQuery {
  flt?: SourceState | ''
}

export function listSource(db: Database, source: Source, query: SourceQuery): ListAnswer<Record<string, unknown>> {
  const where: string[] = []
  const args: unknown[] = []
  const term = searchTerm(query)
  if (term !== null) {
    where.push("lower(g.title) LIKE ? ESCAPE '\\'")
    args.push(containsPattern(term))
  }
  if (query.flt) where.push(stateFilter(source, query.flt))
  const from = `FROM games g LEFT JOIN game_reviews r ON r.game_id = g.id ${where.length > 0 ? `WHERE ${where.join(' AND ')}` : ''}`
  const { limit, offset } = pageOf(query)
  const count = prepared(db, `SELECT COUNT(*) ${from}`).pluck().get(...args) as number
  const rows = prepared(db, `SELECT g.id, g.title, r.${source} AS result ${from} ORDER BY g.id LIMIT ? OFFSET ?`).all(
    ...args,
    limit,
    offset,
  ) as { id: number; title: string; result: string | null }[]
  return {
    results: rows.map((row) => {
      const result = row.result === null ? {} : (JSON.parse(row.result) as Record<string, unknown>)
      const record: Record<string, unknown> = {
        id: row.id,
        game_id: row.id,
        game_title: row.title,
        passed: result.passed === true,
        error: typeof result.error === 'string' ? result.error : null,
      }
      for (const field of FIELDS[source]) record[field] = result[field] ?? null
      return record
    }),
    count,
  }
}
