import { describe, expect, it } from 'vitest'
import { GOLD, SILVER, monthlyEquivalent, priceNote, purchaseOf, yearlySaving } from './plans'

describe('plan figures', () => {
  it.each([
    ['gold', GOLD, 16, 166],
    ['silver', SILVER, 12, 41],
  ])('%s saves %i percent yearly and comes to %i a month', (_name, plan, saving, monthly) => {
    expect(yearlySaving(plan)).toBe(saving)
    expect(monthlyEquivalent(plan)).toBe(monthly)
  })

  it.each([
    [GOLD, 'yearly', { amount: 1997, subscriptionId: 2 }, 'экономия −16% против месячной'],
    [GOLD, 'monthly', { amount: 197, subscriptionId: 1 }, '166₽/мес при годовой'],
    [SILVER, 'yearly', { amount: 497, subscriptionId: 4 }, 'экономия −12% против месячной'],
    [SILVER, 'monthly', { amount: 47, subscriptionId: 3 }, '41₽/мес при годовой'],
  ] as const)('buys %o %s with the matching type id', (plan, billing, purchase, note) => {
    expect(purchaseOf(plan, billing)).toEqual(purchase)
    expect(priceNote(plan, billing)).toBe(note)
  })
})
