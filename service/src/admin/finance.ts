// The money as staff see it: payments, the subscription periods paid payments opened, the plans
// and the referral programme's affiliates. A paid payment opens one period of its plan; the
// user's latest one is current and ends when the user's row says.
import type { Database } from 'better-sqlite3'
import { prepared } from '../db/statements.js'
import { DAY_MS, iso } from '../db/time.js'
import { TERM_DAYS } from '../payments/repository.js'
import { containsPattern, pageOf, searchTerm, type ListAnswer, type ListQuery } from './paging.js'

/** Payment states as staff read them, and as the payments table keeps them. */
export const PAYMENT_STATUSES = { confirmed: 'paid', pending: 'waiting', failed: 'failed', rejected: 'rejected' } as const
export type PaymentStatus = keyof typeof PAYMENT_STATUSES
const STATUS_OF_ROW: Record<string, PaymentStatus> = { paid: 'confirmed', waiting: 'pending', failed: 'failed', rejected: 'rejected' }

export interface PaymentsQuery extends ListQuery {
  status?: PaymentStatus | ''
  /** Only this user's payments (the user page). */
  user_id?: number
}

interface PaymentRow {
  id: number
  user_id: number
  user_nickname: string
  amount: number
  status: string
  subscription_name: string
  payment_id: string
  rebill_id: string | null
  timestamp: string
}

export function listPayments(db: Database, query: PaymentsQuery): ListAnswer<Record<string, unknown>> {
  const where: string[] = []
  const args: unknown[] = []
  const term = searchTerm(query)
  if (term !== null) {
    where.push("(lower(u.nickname) LIKE ? ESCAPE '\\' OR lower(p.id) LIKE ? ESCAPE '\\' OR lower(r.rebill_id) LIKE ? ESCAPE '\\')")
    const pattern = containsPattern(term)
    args.push(pattern, pattern, pattern)
  }
  if (query.status) {
    where.push('p.status = ?')
    args.push(PAYMENT_STATUSES[query.status])
  }
  if (query.user_id !== undefined) {
    where.push('p.user_id = ?')
    args.push(query.user_id)
  }
  const filter = where.length > 0 ? `WHERE ${where.join(' AND ')}` : ''
  const from = `FROM payments p JOIN users u ON u.id = p.user_id JOIN subscription_types t ON t.id = p.subscription_id
    LEFT JOIN payment_rebills r ON r.payment_id = p.id ${filter}`
  const { limit, offset } = pageOf(query)
  const count = prepared(db, `SELECT COUNT(*) ${from}`).pluck().get(...args) as number
  const rows = prepared(
    db,
    `SELECT p.rowid AS id, p.user_id, u.nickname AS user_nickname, p.amount, p.status, t.title AS subscription_name,
       p.id AS payment_id, r.rebill_id, p.created_at AS timestamp
     ${from}
     ORDER BY p.created_at DESC, p.rowid DESC LIMIT ? OFFSET ?`,
  ).all(...args, limit, offset) as PaymentRow[]
  return { results: rows.map((r) => ({ ...r, status: STATUS_OF_ROW[r.status] ?? r.status })), count }
}

export interface SubscriptionsQuery extends ListQuery {
  status?: 'active' | 'inactive' | ''
  user_id?: number
}

interface PeriodRow {
  id: number
  user_id: number
  user_nickname: string
  subscription_id: number
  subscription_name: string
  subscription_price: number
  start_date: string
  current: number
  current_end: string | null
  is_active: number
}

// Every paid payment as a period; `current` marks the user's latest one when it is still the plan
// on the user's row.
const PERIODS = `
  WITH paid AS (
    SELECT p.rowid AS id, p.user_id, p.subscription_id, coalesce(p.settled_at, p.created_at) AS start_date,
      p.rowid = (SELECT q.rowid FROM payments q WHERE q.user_id = p.user_id AND q.status = 'paid'
                 ORDER BY coalesce(q.settled_at, q.created_at) DESC, q.rowid DESC LIMIT 1) AS latest
    FROM payments p WHERE p.status = 'paid'
  )
  SELECT paid.id, paid.user_id, u.nickname AS user_nickname, paid.subscription_id, t.title AS subscription_name,
    t.price AS subscription_price, paid.start_date,
    (paid.latest AND u.subscription_type_id = paid.subscription_id) AS current,
    u.subscription_end AS current_end,
    (paid.latest AND u.subscription_type_id = paid.subscription_id AND (u.subscription_end IS NULL OR u.subscription_end > @now)) AS is_active
  FROM paid JOIN users u ON u.id = paid.user_id JOIN subscription_types t ON t.id = paid.subscription_id`

export function listSubscriptions(db: Database, query: SubscriptionsQuery, nowMs: number): ListAnswer<Record<string, unknown>> {
  const where: string[] = []
  const args: Record<string, unknown> = { now: iso(nowMs) }
  const term = searchTerm(query)
  if (term !== null) {
    where.push("lower(user_nickname) LIKE @term ESCAPE '\\'")
    args.term = containsPattern(term)
  }
  if (query.status === 'active') where.push('is_active')
  if (query.status === 'inactive') where.push('NOT is_active')
  if (query.user_id !== undefined) {
    where.push('user_id = @user')
    args.user = query.user_id
  }
  const filter = where.length > 0 ? `WHERE ${where.join(' AND ')}` : ''
  const { limit, offset } = pageOf(query)
  const count = prepared(db, `SELECT COUNT(*) FROM (${PERIODS}) ${filter}`).pluck().get(args) as number
  const rows = prepared(db, `SELECT * FROM (${PERIODS}) ${filter} ORDER BY start_date DESC, id DESC LIMIT @limit OFFSET @offset`).all({
    ...args,
    limit,
    offset,
  }) as PeriodRow[]
  return {
    results: rows.map((r) => ({
      id: r.id,
      user_id: r.user_id,
      user_nickname: r.user_nickname,
      subscription_name: r.subscription_name,
      subscription_price: r.subscription_price,
      start_date: r.start_date,
      end_date: r.current ? r.current_end : periodEnd(r.subscription_id, r.start_date),
      is_active: r.is_active === 1,
    })),
    count,
  }
}

/** When a period that was not renewed ran out; null for plans that never end. */
function periodEnd(type: number, start: string): string | null {
  const days = TERM_DAYS[type]
  return days === undefined ? null : iso(Date.parse(start) + days * DAY_MS)
}

/** How long a plan lasts, as the "за …" of its card reads it. */
function durationText(type: number): string {
  const days = TERM_DAYS[type]
  if (days === undefined) return 'всё время'
  return days >= 365 ? 'год' : 'месяц'
}

export function subscriptionTypes(db: Database, nowMs: number): Record<string, unknown>[] {
  const rows = prepared(
    db,
    `SELECT t.id, t.title AS name, t.price,
       (SELECT COUNT(*) FROM users u WHERE u.subscription_type_id = t.id AND (u.subscription_end IS NULL OR u.subscription_end > ?)) AS active_subscriptions
     FROM subscription_types t ORDER BY t.id`,
  ).all(iso(nowMs)) as { id: number; name: string; price: number; active_subscriptions: number }[]
  return rows.map((r) => ({ ...r, duration: durationText(r.id) }))
}

/**
 * A payout card as staff lists show it: the issuer's first four digits and the last four. The
 * whole number stays in the service, where a search can still match it.
 */
export function maskedCard(card: string): string {
  const digits = card.replace(/\D/g, '')
  if (digits.length < 8) return digits === '' ? '' : '••••'
  return `${digits.slice(0, 4)} •••• •••• ${digits.slice(-4)}`
}

export function listAffiliates(db: Database, query: ListQuery): ListAnswer<Record<string, unknown>> {
  const term = searchTerm(query)
  let filter = ''
  const args: unknown[] = []
  if (term !== null) {
    const digits = term.replace(/[\s-]/g, '')
    filter = "WHERE lower(u.nickname) LIKE ? ESCAPE '\\'" + (/^\d{2,19}$/.test(digits) ? " OR a.card LIKE ? ESCAPE '\\'" : '')
    args.push(containsPattern(term))
    if (/^\d{2,19}$/.test(digits)) args.push(containsPattern(digits))
  }
  const from = `FROM affiliates a JOIN users u ON u.id = a.user_id ${filter}`
  const { limit, offset } = pageOf(query)
  const count = prepared(db, `SELECT COUNT(*) ${from}`).pluck().get(...args) as number
  const rows = prepared(
    db,
    `SELECT a.id, a.user_id, u.nickname AS user_nickname, a.card, a.personal_discount,
       (SELECT COUNT(*) FROM users r WHERE r.referred_by = u.referral_code) AS referrals_count,
       a.personal_withdraw, a.total_withdraw, a.total_payouts
     ${from} ORDER BY a.id LIMIT ? OFFSET ?`,
  ).all(...args, limit, offset) as (Record<string, unknown> & { card: string })[]
  return { results: rows.map((r) => ({ ...r, card: maskedCard(r.card) })), count }
}

export function referralConfig(db: Database): Record<string, unknown> {
  return (prepared(db, 'SELECT id, global_affiliate_percent, global_affiliate_discount FROM vantor_config ORDER BY id LIMIT 1').get() as
    | Record<string, unknown>
    | undefined) ?? {}
}
