// The admin view of catalogue games: the review list, the staff-entered facts, the outside
// sources' results and confirmation.
import type { Database } from 'better-sqlite3'
import { flagBit } from '../db/flags.js'
import { prepared } from '../db/statements.js'
import { coverPath } from '../game/media-paths.js'
import { containsPattern, pageOf, searchTerm, type ListAnswer, type ListQuery } from './paging.js'

/** The outside sources as stored per game, each a JSON object or null when never scraped. */
export const SOURCES = ['stratege', 'trueachievements', 'psnprofiles', 'hltb'] as const
export type Source = (typeof SOURCES)[number]
export type SourceResult = Record<string, unknown>

interface GameRow {
  id: number
  title: string
  igdb_id: number
  cooperative: number
  max_players: number
  no_finish_achieve: number
  main_completion_hours: number
  main_extra_hours: number
  completionist_hours: number
  playthroughs: number
  platinum_difficulty: number
}

interface ReviewRow {
  confirmed: number
  passed: number
  playthrough_description: string
  stratege: string | null
  trueachievements: string | null
  psnprofiles: string | null
  hltb: string | null
}

const GAME_COLUMNS = `g.id, g.title, g.igdb_id, g.cooperative, g.max_players, g.no_finish_achieve, g.main_completion_hours,
  g.main_extra_hours, g.completionist_hours, g.playthroughs, g.platinum_difficulty`

const NO_REVIEW: ReviewRow = {
  confirmed: 0,
  passed: 0,
  playthrough_description: '',
  stratege: null,
  trueachievements: null,
  psnprofiles: null,
  hltb: null,
}

const parse = (json: string | null): SourceResult | null => (json === null ? null : (JSON.parse(json) as SourceResult))

export function gameExists(db: Database, gameId: number): boolean {
  return prepared(db, 'SELECT 1 FROM games WHERE id = ?').get(gameId) !== undefined
}

export function reviewOf(db: Database, gameId: number): ReviewRow {
  return (prepared(db, 'SELECT * FROM game_reviews WHERE game_id = ?').get(gameId) as ReviewRow | undefined) ?? NO_REVIEW
}

function adminGameRecord(db: Database, game: GameRow): Record<string, unknown> {
  const platforms = prepared(
    db,
    `SELECT p.title AS platform, i.game_id_on_platform FROM game_platform_infos i JOIN platforms p ON p.id = i.platform_id
     WHERE i.game_id = ? ORDER BY i.id`,
  ).all(game.id) as { platform: string; game_id_on_platform: string }[]
  const hasFinish = prepared(
    db,
    `SELECT EXISTS (SELECT 1 FROM game_platform_infos i JOIN achievements a ON a.platform_info_id = i.id
     WHERE i.game_id = ? AND (a.flags & ?) != 0)`,
  ).pluck().get(game.id, flagBit('finish_story')) as number
  const review = reviewOf(db, game.id)
  const listOf = (json: string | null) => {
    const result = parse(json)
    return result ? [result] : []
  }
  return {
    id: game.id,
    title: game.title,
    image: coverPath(game.id),
    igdb_id: game.igdb_id > 0 ? game.igdb_id : null,
    platforms,
    cooperative: game.cooperative === 1,
    multiplatform: new Set(platforms.map((p) => p.platform)).size > 1,
    max_players: game.max_players,
    has_finish_story_achievement: hasFinish === 1,
    gameplay_info: [
      {
        confirmed: review.confirmed === 1,
        passed: review.passed === 1,
        no_finish_achieve: game.no_finish_achieve === 1,
        completionist_hours: game.completionist_hours,
        playthroughs: game.playthroughs,
        platinum_difficulty: game.platinum_difficulty,
        main_completion_hours: game.main_completion_hours,
        main_extra_hours: game.main_extra_hours,
        playthrough_description: review.playthrough_description,
      },
    ],
    stratege_details: listOf(review.stratege),
    trueachieves_details: listOf(review.trueachievements),
    psnprofiles_details: listOf(review.psnprofiles),
    hltb_details: parse(review.hltb),
  }
}

/** Games by title (anywhere in it), or by their id, IGDB id or an id on a platform (whole). */
export function listGames(db: Database, query: ListQuery): ListAnswer<Record<string, unknown>> {
  const term = searchTerm(query)
  let filter = ''
  const args: unknown[] = []
  if (term !== null) {
    const number = /^\d{1,15}$/.test(term) ? Number(term) : -1
    filter = `WHERE lower(g.title) LIKE ? ESCAPE '\\' OR g.id = ? OR g.igdb_id = ?
      OR EXISTS (SELECT 1 FROM game_platform_infos i WHERE i.game_id = g.id AND lower(i.game_id_on_platform) = ?)`
    args.push(containsPattern(term), number, number, term)
  }
  const { limit, offset } = pageOf(query)
  const count = prepared(db, `SELECT COUNT(*) FROM games g ${filter}`).pluck().get(...args) as number
  const rows = prepared(db, `SELECT ${GAME_COLUMNS} FROM games g ${filter} ORDER BY g.id LIMIT ? OFFSET ?`).all(
    ...args,
    limit,
    offset,
  ) as GameRow[]
  return { results: rows.map((row) => adminGameRecord(db, row)), count }
}

export function gameRecord(db: Database, gameId: number): Record<string, unknown> | null {
  const row = prepared(db, `SELECT ${GAME_COLUMNS} FROM games g WHERE g.id = ?`).get(gameId) as GameRow | undefined
  return row ? adminGameRecord(db, row) : null
}

function ensureReview(db: Database, gameId: number): void {
  prepared(db, 'INSERT OR IGNORE INTO game_reviews (game_id) VALUES (?)').run(gameId)
}

export interface SourceCorrections {
  stratege: string | null
  trueachievements: string | null
  hltb: string | null
  psnprofiles: string | null
}

// The field of each source's result that tells the next scrape where to look.
const LOOKUP_FIELD: Record<Source, string> = {
  stratege: 'modified_title',
  trueachievements: 'modified_title',
  hltb: 'hltb_title',
  psnprofiles: 'guide_link',
}

/** Stores where the next nightly scrape should look; the results themselves stay until it runs. */
export function correctSources(db: Database, gameId: number, corrections: SourceCorrections): void {
  ensureReview(db, gameId)
  const review = reviewOf(db, gameId)
  for (const source of SOURCES) {
    const result = parse(review[source]) ?? { error: null, passed: false }
    result[LOOKUP_FIELD[source]] = corrections[source]
    prepared(db, `UPDATE game_reviews SET ${source} = ? WHERE game_id = ?`).run(JSON.stringify(result), gameId)
  }
}

export interface PlaythroughFacts {
  completionist_hours: number | null
  playthroughs: number | null
  platinum_difficulty: number | null
  main_completion_hours: number | null
  main_extra_hours: number | null
  playthrough_description: string | null
}

/** Saves the facts staff entered (a missing one keeps its value) and marks them as checked. */
export function saveFacts(db: Database, gameId: number, facts: PlaythroughFacts): void {
  prepared(
    db,
    `UPDATE games SET completionist_hours = coalesce(?, completionist_hours), playthroughs = coalesce(?, playthroughs),
       platinum_difficulty = coalesce(?, platinum_difficulty), main_completion_hours = coalesce(?, main_completion_hours),
       main_extra_hours = coalesce(?, main_extra_hours) WHERE id = ?`,
  ).run(facts.completionist_hours, facts.playthroughs, facts.platinum_difficulty, facts.main_completion_hours, facts.main_extra_hours, gameId)
  ensureReview(db, gameId)
  prepared(
    db,
    'UPDATE game_reviews SET passed = 1, playthrough_description = coalesce(?, playthrough_description) WHERE game_id = ?',
  ).run(facts.playthrough_description, gameId)
}

export function confirmGame(db: Database, gameId: number): void {
  ensureReview(db, gameId)
  prepared(db, 'UPDATE game_reviews SET confirmed = 1 WHERE game_id = ?').run(gameId)
}

export function deleteGame(db: Database, gameId: number): boolean {
  return prepared(db, 'DELETE FROM games WHERE id = ?').run(gameId).changes > 0
}

/** The game an IGDB id is bound to, if any. */
export function gameWithIgdbId(db: Database, igdbId: number): { id: number; title: string } | null {
  return (prepared(db, 'SELECT id, title FROM games WHERE igdb_id = ? ORDER BY id LIMIT 1').get(igdbId) as
    | { id: number; title: string }
    | undefined) ?? null
}

export interface IgdbBinding {
  igdb_id: number
  title: string
  max_players: number | null
  cooperative: boolean
}

export function bindIgdb(db: Database, gameId: number, binding: IgdbBinding): void {
  prepared(db, 'UPDATE games SET igdb_id = ?, title = ?, max_players = coalesce(?, max_players), cooperative = ? WHERE id = ?').run(
    binding.igdb_id,
    binding.title,
    binding.max_players,
    binding.cooperative ? 1 : 0,
    gameId,
  )
}
