// The account root's storage: the user record with its library figures, and its settings.
import type { Database } from 'better-sqlite3'
import { userRecord, type LibraryFigures, type UserRow } from './user-record.js'

export class AccountRepository {
  private readonly user
  private readonly figures
  private readonly setNightmode
  private readonly setPublic

  constructor(db: Database) {
    this.user = db.prepare(
      `SELECT u.*, s.title AS subscription_title, p.steam_error, p.ps_error, p.steam_key_error FROM users u
       LEFT JOIN subscription_types s ON s.id = u.subscription_type_id
       LEFT JOIN platform_problems p ON p.user_id = u.id WHERE u.id = ?`,
    )
    this.figures = db.prepare(
      `SELECT COUNT(*) AS played,
              SUM(game_finish = 'finish_success') AS finished,
              SUM(game_platinum = 'platinum_success') AS platinum,
              SUM(perfect_status) AS perfect,
              SUM(total_hours) AS hours
       FROM user_games WHERE user_id = ? AND game_hidden = 0`,
    )
    this.setNightmode = db.prepare('UPDATE users SET nightmode = ? WHERE id = ?')
    this.setPublic = db.prepare('UPDATE users SET is_public = ? WHERE id = ?')
  }

  record(userId: number): Record<string, unknown> | null {
    const u = this.user.get(userId) as UserRow | undefined
    return u ? userRecord(u, this.figures.get(userId) as LibraryFigures) : null
  }

  update(userId: number, change: { nightmode?: boolean; is_public?: boolean }): void {
    if (change.nightmode !== undefined) this.setNightmode.run(change.nightmode ? 1 : 0, userId)
    if (change.is_public !== undefined) this.setPublic.run(change.is_public ? 1 : 0, userId)
  }
}
