// Payments of the simulated provider and what a paid one grants: the subscription on the user's row.
import type { Database } from 'better-sqlite3'
import { iso } from '../db/time.js'
import { granted, type Subscription } from './grant.js'

export { TERM_DAYS } from './grant.js'

/** How long the provider's form takes a payment: an older one that still waits is dead. */
export const PAYMENT_FORM_TTL_MS = 30 * 60_000
/** Plan prices are in roubles; a user's total spent is kept in kopecks. */
const KOPECKS_PER_ROUBLE = 100

export interface PaymentRow {
  id: string
  user_id: number
  subscription_id: number
  amount: number
  status: 'waiting' | 'paid' | 'failed'
  title: string
  created_at: string
}

/** A payment still waiting after its form closed can no longer be paid. */
export function expired(p: PaymentRow, nowMs: number): boolean {
  return p.status === 'waiting' && nowMs - Date.parse(p.created_at) > PAYMENT_FORM_TTL_MS
}
export const BUYABLE = [1, 2, 3, 4, 6] as const

export class PaymentRepository {
  private readonly plan
  private readonly insert
  private readonly byId
  private readonly settleRow
  private readonly grantRow
  private readonly current
  readonly settle: (id: string, outcome: 'paid' | 'failed', nowMs: number) => PaymentRow | null

  constructor(db: Database) {
    this.plan = db.prepare('SELECT title, price FROM subscription_types WHERE id = ?')
    this.insert = db.prepare(
      "INSERT INTO payments (id, user_id, subscription_id, amount, status, created_at) VALUES (?, ?, ?, ?, 'waiting', ?)",
    )
    this.byId = db.prepare(
      'SELECT p.id, p.user_id, p.subscription_id, p.amount, p.status, p.created_at, s.title FROM payments p JOIN subscription_types s ON s.id = p.subscription_id WHERE p.id = ?',
    )
    this.settleRow = db.prepare("UPDATE payments SET status = ?, settled_at = ? WHERE id = ? AND status = 'waiting' AND created_at >= ?")
    this.current = db.prepare('SELECT subscription_type_id AS typeId, subscription_end AS end FROM users WHERE id = ?')
    this.grantRow = db.prepare(
      'UPDATE users SET subscription_type_id = ?, subscription_end = ?, total_spent_amount = total_spent_amount + ? WHERE id = ?',
    )
    // Settling and granting happen together, and only once: a second post of the form finds it settled.
    // An expired form settles nothing either.
    this.settle = db.transaction((id: string, outcome: 'paid' | 'failed', nowMs: number) => {
      if (this.settleRow.run(outcome, iso(nowMs), id, iso(nowMs - PAYMENT_FORM_TTL_MS)).changes !== 1) return null
      const p = this.find(id)!
      if (outcome === 'paid') {
        const next = granted(this.current.get(p.user_id) as Subscription, p.subscription_id, nowMs)
        this.grantRow.run(next.typeId, next.end, p.amount * KOPECKS_PER_ROUBLE, p.user_id)
      }
      return p
    })
  }

  /** The price of a plan that can be bought, or null. */
  price(subscriptionId: number): { title: string; price: number } | null {
    if (!(BUYABLE as readonly number[]).includes(subscriptionId)) return null
    return (this.plan.get(subscriptionId) as { title: string; price: number } | undefined) ?? null
  }

  start(id: string, userId: number, subscriptionId: number, amount: number, nowMs: number): void {
    this.insert.run(id, userId, subscriptionId, amount, iso(nowMs))
  }

  find(id: string): PaymentRow | undefined {
    return this.byId.get(id) as PaymentRow | undefined
  }
}
