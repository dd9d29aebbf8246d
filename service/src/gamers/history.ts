// The timeline of play events. The short history holds finishes and completions; the advanced
// one adds the minor events (first launch, pause, abandonment).
import type { Database } from 'better-sqlite3'
import { prepared } from '../db/statements.js'

export const MAJOR_EVENTS = ['game_finished', 'platinum_earned'] as const
export const MINOR_EVENTS = ['game_started', 'game_paused', 'game_abandoned'] as const
export const HISTORY_PAGE = 20

const COLUMNS = `e.event_type, e.event_date, g.title AS game_title, e.total_hours, e.platform, e.game_rating,
  e.game_rating_pohavala, e.game_rating_description, e.game_rating_pohavala_description, e.game_not_finish_reason`

export interface PlayEvent {
  event_type: string
  event_date: string
  game_title: string
  total_hours: number | null
  platform: string
  game_rating: string
  game_rating_pohavala: boolean
  game_rating_description: string
  game_rating_pohavala_description: string
  game_not_finish_reason: string
}

const filterOf = (advanced: boolean) =>
  advanced ? '' : `AND e.event_type IN (${MAJOR_EVENTS.map((t) => `'${t}'`).join(', ')})`

function record(row: Record<string, unknown>): PlayEvent {
  return { ...(row as unknown as PlayEvent), game_rating_pohavala: row.game_rating_pohavala === 1 }
}

/** Events of games the user hid from their library, which nobody else may read about. */
const NOT_HIDDEN = `AND NOT EXISTS (SELECT 1 FROM user_games ug WHERE ug.user_id = e.user_id AND ug.game_id = e.game_id AND ug.game_hidden = 1)`

/** One page of the timeline; `forOthers` leaves out the games the user hid. */
export function historyPage(db: Database, userId: number, page: number, advanced: boolean, size = HISTORY_PAGE, forOthers = false) {
  const filter = `${filterOf(advanced)} ${forOthers ? NOT_HIDDEN : ''}`
  const { n } = prepared(db, `SELECT COUNT(*) AS n FROM play_events e WHERE e.user_id = ? ${filter}`).get(userId) as { n: number }
  const totalPages = Math.max(1, Math.ceil(n / size))
  const rows = prepared(
    db,
    `SELECT ${COLUMNS} FROM play_events e JOIN games g ON g.id = e.game_id
     WHERE e.user_id = ? ${filter} ORDER BY e.event_date DESC, e.id DESC LIMIT ? OFFSET ?`,
  ).all(userId, size, (page - 1) * size) as Record<string, unknown>[]
  return { results: rows.map(record), page, total_pages: totalPages, count: n }
}
