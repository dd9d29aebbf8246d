// "Contains" search over game titles and achievement names through trigram indexes, folding
// Latin and Cyrillic case alike. A query of three characters or more is one phrase of its
// trigrams. A two-character query has no trigram of its own: it becomes the list of indexed
// trigrams that contain it, read once at start-up, so it too is answered from the index.
import type { Database, Statement } from 'better-sqlite3'
import { achievementIconPath } from './media-paths.js'
import { collectionItem, ITEM_COLUMNS } from './records.js'

const quote = (term: string) => `"${term.replace(/"/g, '""')}"`

class TrigramVocabulary {
  private readonly terms: string[]

  constructor(db: Database, table: string) {
    const vocab = `temp.${table}_terms`
    db.exec(`CREATE VIRTUAL TABLE IF NOT EXISTS ${vocab} USING fts5vocab(main, ${table}, 'row')`)
    this.terms = db.prepare(`SELECT term FROM ${vocab}`).pluck().all() as string[]
  }

  /** The MATCH expression for a query, or null when nothing can match. */
  expression(query: string): string | null {
    const chars = [...query]
    if (chars.length >= 3) return quote(query)
    const folded = query.toLowerCase()
    const terms = this.terms.filter((t) => t.includes(folded))
    return terms.length > 0 ? terms.map(quote).join(' OR ') : null
  }
}

export class SearchIndex {
  private readonly gameTerms: TrigramVocabulary
  private readonly achievementTerms: TrigramVocabulary
  private readonly gamesQuery: Statement
  private readonly achievementsQuery: Statement

  constructor(db: Database) {
    this.gameTerms = new TrigramVocabulary(db, 'games_search')
    this.achievementTerms = new TrigramVocabulary(db, 'achievements_search')
    // Walking the games in popularity order and stopping at the limit keeps a common query
    // ("the": thousands of titles) as cheap as a rare one; sorting every hit took over 10 ms.
    this.gamesQuery = db.prepare(
      `SELECT ${ITEM_COLUMNS} FROM games INDEXED BY games_popular
       WHERE id IN (SELECT rowid FROM games_search WHERE games_search MATCH ?)
       ORDER BY player_count DESC, id LIMIT ?`,
    )
    this.achievementsQuery = db.prepare(
      `SELECT a.id, COALESCE(a.title, a.title_en) AS title, g.id AS game_id, g.title AS game_title
       FROM achievements_search s
       JOIN achievements a ON a.id = s.rowid
       JOIN game_platform_infos i ON i.id = a.platform_info_id
       JOIN games g ON g.id = i.game_id
       WHERE achievements_search MATCH ?
       LIMIT ?`,
    )
  }

  games(query: string, limit: number) {
    const match = this.gameTerms.expression(query)
    if (match === null) return []
    return (this.gamesQuery.all(match, limit) as Parameters<typeof collectionItem>[0][]).map(collectionItem)
  }

  achievements(query: string, limit: number) {
    const match = this.achievementTerms.expression(query)
    if (match === null) return []
    const rows = this.achievementsQuery.all(match, limit * 4) as { id: number; title: string; game_id: number; game_title: string }[]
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
}
