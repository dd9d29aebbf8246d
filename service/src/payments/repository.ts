// Payments of the simulated provider and what a paid one grants: the subscription on the user's row.
import type { Database } from 'better-sqlite3'
import { DAY_MS, iso } from '../db/time.js'

export interface PaymentRow {
  id: string
  user_id: number
  subscription_id: number
  amount: number
  status: 'waiting' | 'paid' | 'failed'
  title: string
}

/** Days a plan lasts; a plan missing here never ends. */
export const TERM_DAYS: Record<number, number> = { 1: 30, 2: 365, 3: 30, 4: 365 }
export const BUYABLE = [1, 2, 3, 4, 6] as const

export class PaymentRepository {
  private readonly plan
  private readonly insert
  private readonly byId
  private readonly settleRow
  private readonly grantRow
  readonly settle: (id: string, outcome: 'paid' | 'failed', nowMs: number) => PaymentRow | null

  constructor(db: Database) {
    this.plan = db.prepare('SELECT title, price FROM subscription_types WHERE id = ?')
    this.insert = db.prepare(
      "INSERT INTO payments (id, user_id, subscription_id, amount, status, created_at) VALUES (?, ?, ?, ?, 'waiting', ?)",
    )
    this.byId = db.prepare(
      'SELECT p.id, p.user_id, p.subscription_id, p.amount, p.status, s.title FROM payments p JOIN subscription_types s ON s.id = p.subscription_id WHERE p.id = ?',
    )
    this.settleRow = db.prepare("UPDATE payments SET status = ?, settled_at = ? WHERE id = ? AND status = 'waiting'")
    this.grantRow = db.prepare(
      'UPDATE users SET subscription_type_id = ?, subscription_end = ?, total_spent_amount = total_spent_amount + ? WHERE id = ?',
    )
    // Settling and granting happen together, and only once: a second post of the form finds it settled.
    this.settle = db.transaction((id: string, outcome: 'paid' | 'failed', nowMs: number) => {
      if (this.settleRow.run(outcome, iso(nowMs), id).changes !== 1) return null
      const p = this.find(id)!
      if (outcome === 'paid') {
        const days = TERM_DAYS[p.subscription_id]
        this.grantRow.run(p.subscription_id, days === undefined ? null : iso(nowMs + days * DAY_MS), p.amount, p.user_id)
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
