// The plans on sale, their prices in roubles and the figures derived from them.

export type Billing = 'monthly' | 'yearly'

export interface PaidPlan {
  key: 'gold' | 'silver'
  /** Subscription type ids by billing period. */
  ids: Record<Billing, number>
  prices: Record<Billing, number>
}

export const GOLD: PaidPlan = { key: 'gold', ids: { monthly: 1, yearly: 2 }, prices: { monthly: 197, yearly: 1997 } }
export const SILVER: PaidPlan = { key: 'silver', ids: { monthly: 3, yearly: 4 }, prices: { monthly: 47, yearly: 497 } }
export const LIFETIME = { id: 6, price: 2997 } as const

/** Percent saved by paying for a year at once instead of twelve months. */
export function yearlySaving(plan: PaidPlan): number {
  return Math.round((1 - plan.prices.yearly / (plan.prices.monthly * 12)) * 100)
}

/** What a month of the yearly plan comes to. */
export function monthlyEquivalent(plan: PaidPlan): number {
  return Math.round(plan.prices.yearly / 12)
}

export interface Purchase {
  amount: number
  subscriptionId: number
}

export function purchaseOf(plan: PaidPlan, billing: Billing): Purchase {
  return { amount: plan.prices[billing], subscriptionId: plan.ids[billing] }
}

export const LIFETIME_PURCHASE: Purchase = { amount: LIFETIME.price, subscriptionId: LIFETIME.id }

/** The line under a paid plan's price. */
export function priceNote(plan: PaidPlan, billing: Billing): string {
  return billing === 'yearly' ? `экономия −${yearlySaving(plan)}% против месячной` : `${monthlyEquivalent(plan)}₽/мес при годовой`
}

/** The plans as the page shows them, the free one included. */
export type PlanKey = 'free' | PaidPlan['key'] | 'lifetime'

// A gold kind of subscription the page does not sell; the navigation bar's card counts it as gold too.
const OTHER_GOLD_IDS = [5]

/** The plan a subscription type id (the user record's `subscription_info.id`) belongs to; "free" without one. */
export function currentPlanOf(subscriptionId: unknown): PlanKey {
  const id = subscriptionId === null || subscriptionId === undefined || subscriptionId === '' ? NaN : Number(subscriptionId)
  if (id === LIFETIME.id) return 'lifetime'
  if (Object.values(GOLD.ids).includes(id) || OTHER_GOLD_IDS.includes(id)) return 'gold'
  if (Object.values(SILVER.ids).includes(id)) return 'silver'
  return 'free'
}
