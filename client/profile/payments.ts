// The payments tab's figures from the user record.
import { countOf, shortDate } from '@/core/format'

export interface SubscriptionLine {
  type: string
  until: string
}

/** The active subscription, or null without one (absent or empty `subscription_info`). */
export function subscriptionLine(info: unknown): SubscriptionLine | null {
  if (!info || typeof info !== 'object') return null
  const s = info as { subscription_type?: unknown; end_date?: unknown }
  if (!s.subscription_type) return null
  return { type: String(s.subscription_type), until: shortDate(s.end_date) }
}

/** All payments in whole roubles (the service keeps kopecks); 0 reads as no donation. */
export function donatedRoubles(kopecks: unknown): number {
  return Math.floor(countOf(kopecks) / 100)
}
