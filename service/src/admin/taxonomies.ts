// The taxonomy lists: nine kinds of reference data, each answered in the shape its list reads
// (bilingual titles, a single title, or a name with a picture).
import type { Database } from 'better-sqlite3'
import { prepared } from '../db/statements.js'
import { containsPattern, pageOf, searchTerm, type ListAnswer, type ListQuery } from './paging.js'

type Shape = 'bilingual' | 'title' | 'name'

/** Admin list path → its shape. The path is also the kind stored with each term. */
export const TAXONOMY_KINDS: Readonly<Record<string, Shape>> = {
  genres: 'bilingual',
  themes: 'bilingual',
  perspectives: 'bilingual',
  'visual-styles': 'bilingual',
  keywords: 'bilingual',
  franchises: 'title',
  'game-series': 'title',
  engines: 'name',
  developers: 'name',
}

export interface TaxonomyQuery extends ListQuery {
  is_community?: string
  is_confirmed?: string
}

interface TermRow {
  id: number
  title_rus: string | null
  title_en: string
  image: string | null
  is_community: number
  is_confirmed: number
  parent_rus: string | null
  parent_en: string | null
  games_count: number
}

/** "true" and "false" filter; any other value leaves the list unfiltered. */
function yesNo(value: string | undefined): 0 | 1 | null {
  if (value === 'true') return 1
  if (value === 'false') return 0
  return null
}

function termRecord(shape: Shape, row: TermRow): Record<string, unknown> {
  const common = {
    id: row.id,
    is_community: row.is_community === 1,
    is_confirmed: row.is_confirmed === 1,
    games_count: row.games_count,
  }
  if (shape === 'title') return { ...common, title: row.title_en }
  if (shape === 'name') return { ...common, name: row.title_en, image: row.image }
  const parent = row.parent_rus ?? row.parent_en
  return { ...common, title_rus: row.title_rus, title_en: row.title_en, parent_title: parent }
}

export function listTerms(db: Database, kind: string, query: TaxonomyQuery): ListAnswer<Record<string, unknown>> {
  const shape = TAXONOMY_KINDS[kind]
  const where = ['t.kind = ?']
  const args: unknown[] = [kind]
  const term = searchTerm(query)
  if (term !== null) {
    where.push("t.search_key LIKE ? ESCAPE '\\'")
    args.push(containsPattern(term))
  }
  const community = yesNo(query.is_community)
  if (community !== null) {
    where.push('t.is_community = ?')
    args.push(community)
  }
  const confirmed = yesNo(query.is_confirmed)
  if (confirmed !== null) {
    where.push('t.is_confirmed = ?')
    args.push(confirmed)
  }
  const filter = where.join(' AND ')
  const { limit, offset } = pageOf(query)
  const count = prepared(db, `SELECT COUNT(*) FROM taxonomy_terms t WHERE ${filter}`).pluck().get(...args) as number
  const rows = prepared(
    db,
    `SELECT t.id, t.title_rus, t.title_en, t.image, t.is_community, t.is_confirmed,
       p.title_rus AS parent_rus, p.title_en AS parent_en,
       (SELECT COUNT(*) FROM taxonomy_games g WHERE g.term_id = t.id) AS games_count
     FROM taxonomy_terms t LEFT JOIN taxonomy_terms p ON p.id = t.parent_id
     WHERE ${filter} ORDER BY t.id LIMIT ? OFFSET ?`,
  ).all(...args, limit, offset) as TermRow[]
  return { results: rows.map((row) => termRecord(shape, row)), count }
}
