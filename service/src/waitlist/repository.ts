// Wait lists of the sister projects: one row per project and waiter, the waiter being either a
// user or an anonymous cookie id, never both.
import type { Database } from 'better-sqlite3'
import { prepared } from '../db/statements.js'

export type Waiter = { userId: number } | { cookieId: string }

export interface WaitState {
  mine: boolean
  count: number
}

const byUser = (w: Waiter): [number | null, string | null] => ('userId' in w ? [w.userId, null] : [null, w.cookieId])

export class WaitlistRepository {
  constructor(private readonly db: Database) {}

  /** Every listed project's count, and whether the waiter is among them (null: nobody known). */
  all(slugs: readonly string[], waiter: Waiter | null): Record<string, WaitState> {
    const counts = new Map(
      (prepared(this.db, 'SELECT project_slug AS slug, COUNT(*) AS n FROM ecosystem_waits GROUP BY project_slug').all() as {
        slug: string
        n: number
      }[]).map((r) => [r.slug, r.n]),
    )
    const mine = new Set<string>()
    if (waiter) {
      const [userId, cookieId] = byUser(waiter)
      const rows = prepared(
        this.db,
        'SELECT project_slug FROM ecosystem_waits WHERE user_id IS ? AND cookie_id IS ?',
      )
        .pluck()
        .all(userId, cookieId) as string[]
      for (const slug of rows) mine.add(slug)
    }
    return Object.fromEntries(slugs.map((slug) => [slug, { mine: mine.has(slug), count: counts.get(slug) ?? 0 }]))
  }

  one(slug: string, waiter: Waiter | null): WaitState {
    const count = prepared(this.db, 'SELECT COUNT(*) FROM ecosystem_waits WHERE project_slug = ?').pluck().get(slug) as number
    if (!waiter) return { mine: false, count }
    const [userId, cookieId] = byUser(waiter)
    const mine = prepared(
      this.db,
      'SELECT 1 FROM ecosystem_waits WHERE project_slug = ? AND user_id IS ? AND cookie_id IS ?',
    )
      .pluck()
      .get(slug, userId, cookieId)
    return { mine: mine === 1, count }
  }

  /** Joining twice keeps one entry. */
  join(slug: string, waiter: Waiter, now: string): void {
    const [userId, cookieId] = byUser(waiter)
    prepared(
      this.db,
      'INSERT OR IGNORE INTO ecosystem_waits (project_slug, user_id, cookie_id, created_at) VALUES (?, ?, ?, ?)',
    ).run(slug, userId, cookieId, now)
  }

  leave(slug: string, waiter: Waiter): void {
    const [userId, cookieId] = byUser(waiter)
    prepared(this.db, 'DELETE FROM ecosystem_waits WHERE project_slug = ? AND user_id IS ? AND cookie_id IS ?').run(
      slug,
      userId,
      cookieId,
    )
  }
}
