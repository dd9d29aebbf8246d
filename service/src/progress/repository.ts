// A player's own relation to a game: the settings record (plans, rating, texts), the play
// history, the unlocks behind the progress counters, and private notes.
import type { Database, Statement } from 'better-sqlite3'
import { flagsToDetails } from '../db/flags.js'
import { prepared } from '../db/statements.js'
import { ALL_EARNED, FINISHED, statusCode } from './values.js'

const ENTRY_FLAGS = ['game_favorite', 'game_hidden', 'want_to_play'] as const
const ENTRY_PLANS = ['game_finish', 'game_platinum', 'game_dlc', 'rating'] as const
const TEXTS = [
  'game_not_finish_reason',
  'rating_description',
  'rating_pohavala_description',
  'game_return_description',
  'game_not_platinum_reason',
] as const

type EntryFlag = (typeof ENTRY_FLAGS)[number]
type EntryPlan = (typeof ENTRY_PLANS)[number]
type TextField = (typeof TEXTS)[number]

/** What a save may carry; every field is optional and a missing one keeps its stored value. */
export type DetailsChange = Partial<Record<EntryFlag | 'rating_pohavala', boolean> & Record<EntryPlan | TextField, string>>

interface EntryRow {
  id: number
  game_id: number
  current_status: string
  total_hours: number
  game_favorite: number
  game_hidden: number
  want_to_play: number
  game_finish: string
  game_platinum: string
  game_dlc: string
  rating: string
  game_not_finish_reason: string | null
  rating_description: string | null
  rating_pohavala: number | null
  rating_pohavala_description: string | null
  game_return_description: string | null
  game_not_platinum_reason: string | null
  main_completion_hours: number
  main_extra_hours: number
  platinum_difficulty: number
  playthroughs: number
  completionist_hours: number
}

export class DetailsRefused extends Error {}

export const RATING_NEEDS_FINISH = 'Оценить можно только пройденную игру.'

export class ProgressRepository {
  constructor(private readonly db: Database) {}

  private sql(source: string): Statement {
    return prepared(this.db, source)
  }

  private entry(userId: number, gameId: number): EntryRow | undefined {
    return this.sql(
      `SELECT ug.*, t.game_not_finish_reason, t.rating_description, t.rating_pohavala, t.rating_pohavala_description,
              t.game_return_description, t.game_not_platinum_reason,
              g.main_completion_hours, g.main_extra_hours, g.platinum_difficulty, g.playthroughs, g.completionist_hours
       FROM user_games ug JOIN games g ON g.id = ug.game_id
       LEFT JOIN game_detail_texts t ON t.user_game_id = ug.id
       WHERE ug.user_id = ? AND ug.game_id = ?`,
    ).get(userId, gameId) as EntryRow | undefined
  }

  private record(row: EntryRow) {
    return {
      game_id: row.game_id,
      game_favorite: row.game_favorite === 1,
      game_hidden: row.game_hidden === 1,
      want_to_play: row.want_to_play === 1,
      game_finish: row.game_finish,
      game_not_finish_reason: row.game_not_finish_reason ?? '',
      rating: row.rating,
      rating_description: row.rating_description ?? '',
      rating_pohavala: row.rating_pohavala === 1,
      rating_pohavala_description: row.rating_pohavala_description ?? '',
      game_dlc: row.game_dlc,
      game_return_description: row.game_return_description ?? '',
      game_platinum: row.game_platinum,
      game_not_platinum_reason: row.game_not_platinum_reason ?? '',
      main_completion_hours: row.main_completion_hours,
      main_extra_hours: row.main_extra_hours,
      platinum_difficulty: row.platinum_difficulty,
      playthroughs: row.playthroughs,
      completionist_hours: row.completionist_hours,
      playthrough_description:
        row.platinum_difficulty >= 7 ? 'Для всех достижений понадобится несколько прохождений и внимательность к пропускаемым.' : '',
    }
  }

  /** The record, or null when the game is not in the player's library. */
  details(userId: number, gameId: number) {
    const row = this.entry(userId, gameId)
    return row ? this.record(row) : null
  }

  /**
   * Merges a partial save into the stored record and answers the whole record, so a page that
   * writes only its plans never wipes the rating, the texts or the hours. The outcomes the
   * service detects (finished, all achievements) are kept whatever the save says.
   */
  save(userId: number, gameId: number, change: DetailsChange) {
    return this.db.transaction(() => {
      const row = this.entry(userId, gameId)
      if (!row) return null
      const finish = row.game_finish === FINISHED ? FINISHED : keepDetected(change.game_finish, row.game_finish, FINISHED)
      const platinum = row.game_platinum === ALL_EARNED ? ALL_EARNED : keepDetected(change.game_platinum, row.game_platinum, ALL_EARNED)
      const rating = change.rating ?? row.rating
      if (rating !== 'rating_not_set' && rating !== row.rating && finish !== FINISHED) throw new DetailsRefused(RATING_NEEDS_FINISH)
      const flag = (name: EntryFlag) => (change[name] ?? row[name] === 1) ? 1 : 0
      this.sql(
        `UPDATE user_games SET game_favorite = ?, game_hidden = ?, want_to_play = ?, game_finish = ?, game_platinum = ?,
           game_dlc = ?, rating = ? WHERE id = ?`,
      ).run(flag('game_favorite'), flag('game_hidden'), flag('want_to_play'), finish, platinum, change.game_dlc ?? row.game_dlc, rating, row.id)
      const text = (name: TextField) => change[name] ?? row[name] ?? ''
      this.sql(
        `INSERT INTO game_detail_texts (user_game_id, game_not_finish_reason, rating_description, rating_pohavala,
           rating_pohavala_description, game_return_description, game_not_platinum_reason) VALUES (?, ?, ?, ?, ?, ?, ?)
         ON CONFLICT (user_game_id) DO UPDATE SET game_not_finish_reason = excluded.game_not_finish_reason,
           rating_description = excluded.rating_description, rating_pohavala = excluded.rating_pohavala,
           rating_pohavala_description = excluded.rating_pohavala_description,
           game_return_description = excluded.game_return_description, game_not_platinum_reason = excluded.game_not_platinum_reason`,
      ).run(
        row.id,
        text('game_not_finish_reason'),
        text('rating_description'),
        (change.rating_pohavala ?? row.rating_pohavala === 1) ? 1 : 0,
        text('rating_pohavala_description'),
        text('game_return_description'),
        text('game_not_platinum_reason'),
      )
      return this.record(this.entry(userId, gameId)!)
    })()
  }

  inLibrary(userId: number, gameId: number): boolean {
    return this.sql('SELECT 1 FROM user_games WHERE user_id = ? AND game_id = ?').get(userId, gameId) !== undefined
  }

  /** Launches and notes, newest first. */
  history(userId: number, gameId: number) {
    const launches = this.sql('SELECT status, total_hours, last_played FROM game_history WHERE user_id = ? AND game_id = ?')
      .all(userId, gameId) as { status: number; total_hours: number | null; last_played: string | null }[]
    const notes = this.sql('SELECT status, note_type, title, created_at FROM game_notes WHERE user_id = ? AND game_id = ?')
      .all(userId, gameId) as { status: number | null; note_type: string; title: string | null; created_at: string }[]
    const items = [
      ...launches.map((l) => ({ at: l.last_played ?? '', item: { status: l.status, total_hours: l.total_hours, last_played: l.last_played } })),
      ...notes.map((n) => ({
        at: n.created_at,
        item: { status: n.status, note_type: n.note_type, title: n.title, timestamp: n.created_at },
      })),
    ]
    return items.sort((a, b) => (a.at < b.at ? 1 : a.at > b.at ? -1 : 0)).map((x) => x.item)
  }

  /** Every achievement of the store entries the player owns or has unlocks on, with their state. */
  achievements(userId: number, gameId: number) {
    const rows = this.sql(
      `SELECT a.id, a.platform_info_id, a.flags, ua.achieved_time FROM achievements a
       JOIN game_platform_infos i ON i.id = a.platform_info_id
       LEFT JOIN user_achievements ua ON ua.achievement_id = a.id AND ua.user_id = ?
       WHERE i.game_id = ? AND (
         i.id IN (SELECT p.platform_info_id FROM user_games ug JOIN user_game_platforms p ON p.user_game_id = ug.id
                  WHERE ug.user_id = ? AND ug.game_id = ?)
         OR EXISTS (SELECT 1 FROM user_achievements x JOIN achievements y ON y.id = x.achievement_id
                    WHERE x.user_id = ? AND y.platform_info_id = i.id))
       ORDER BY a.platform_info_id, a.id`,
    ).all(userId, gameId, userId, gameId, userId) as { id: number; platform_info_id: number; flags: number; achieved_time: string | null }[]
    return rows.map((r) => ({
      id: r.id,
      platform_info_id: r.platform_info_id,
      achieved: r.achieved_time !== null,
      date_unlocked: r.achieved_time,
      achievement_details: flagsToDetails(r.flags),
    }))
  }

  notes(userId: number, gameId: number) {
    return this.sql(
      `SELECT id, title, notes, note_type, created_at AS timestamp, hours, status FROM game_notes
       WHERE user_id = ? AND game_id = ? ORDER BY created_at DESC, id DESC`,
    ).all(userId, gameId)
  }

  /** A note written now carries the hours and status of the moment; null when the game is not in the library. */
  addNote(userId: number, gameId: number, note: { title: string | null; notes: string; note_type: string }, nowIso: string) {
    const entry = this.sql('SELECT total_hours, current_status FROM user_games WHERE user_id = ? AND game_id = ?').get(userId, gameId) as
      | { total_hours: number; current_status: string }
      | undefined
    if (!entry) return null
    const title = note.title?.trim() ? note.title.trim() : null
    const info = this.sql(
      'INSERT INTO game_notes (user_id, game_id, title, notes, note_type, hours, status, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)',
    ).run(userId, gameId, title, note.notes, note.note_type, entry.total_hours, statusCode(entry.current_status), nowIso)
    return { id: Number(info.lastInsertRowid) }
  }

  /** Only the author's own note goes; false when there is none of theirs with this id. */
  deleteNote(userId: number, noteId: number): boolean {
    return this.sql('DELETE FROM game_notes WHERE id = ? AND user_id = ?').run(noteId, userId).changes > 0
  }
}

function keepDetected(wanted: string | undefined, stored: string, detected: string): string {
  if (wanted === undefined || wanted === detected) return stored
  return wanted
}
