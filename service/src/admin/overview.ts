// The platform's figures on the admin dashboard.
import type { Database } from 'better-sqlite3'
import { prepared } from '../db/statements.js'
import { DAY_MS, iso } from '../db/time.js'
import { sourceCounts } from './parsing.js'

const HOUR_MS = 3_600_000

/**
 * Ids of the players with a switched-on account who signed in within 30 days: the sign-on
 * service's last sign-in, or a session this service opened since. Takes the start twice.
 */
export const ACTIVE_SINCE_SQL = `SELECT u.id FROM users u LEFT JOIN account_facts f ON f.user_id = u.id
  WHERE coalesce(f.is_active, 1) = 1
    AND (f.last_login_at >= ? OR EXISTS (SELECT 1 FROM tokens t WHERE t.user_id = u.id AND t.created_at >= ?))`
export const activeSince = (nowMs: number) => iso(nowMs - 30 * DAY_MS)

export function overview(db: Database, nowMs: number) {
  const count = (sql: string, ...args: unknown[]) => (prepared(db, sql).pluck().get(...args) as number | null) ?? 0
  const dayAgo = iso(nowMs - 24 * HOUR_MS)
  return {
    users: {
      total: count('SELECT COUNT(*) FROM users'),
      new_24h: count('SELECT COUNT(*) FROM users WHERE created_at >= ?', dayAgo),
      new_7d: count('SELECT COUNT(*) FROM users WHERE created_at >= ?', iso(nowMs - 7 * DAY_MS)),
      active_30d: count(`SELECT COUNT(*) FROM (${ACTIVE_SINCE_SQL})`, activeSince(nowMs), activeSince(nowMs)),
    },
    content: {
      games: count('SELECT COUNT(*) FROM games'),
      achievements: count('SELECT COUNT(*) FROM achievements'),
    },
    community: {
      messages_24h: count('SELECT COUNT(*) FROM messages WHERE created_at >= ?', dayAgo),
      comments_24h: count('SELECT COUNT(*) FROM achievement_comments WHERE created_at >= ?', dayAgo),
    },
    finance: {
      active_subscriptions: count(
        'SELECT COUNT(*) FROM users WHERE subscription_type_id IS NOT NULL AND (subscription_end IS NULL OR subscription_end > ?)',
        iso(nowMs),
      ),
      payments_24h: count('SELECT COUNT(*) FROM payments WHERE created_at >= ?', dayAgo),
      revenue_24h: count("SELECT SUM(amount) FROM payments WHERE status = 'paid' AND created_at >= ?", dayAgo),
    },
    parse_qc: Object.fromEntries(sourceCounts(db).map((s) => [s.name, { passed: s.passed, errors: s.error, total: s.total }])),
  }
}
