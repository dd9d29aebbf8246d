import { describe, expect, it } from 'vitest'
import { donatedRoubles, subscriptionLine } from './payments'

describe('payments tab figures', () => {
  it.each([
    [{ subscription_type: 'Золото', end_date: '2026-03-05' }, { type: 'Золото', until: '05.03.26' }],
    [{ subscription_type: 'Вечный', end_date: null }, { type: 'Вечный', until: '' }],
    [{}, null],
    [null, null],
  ])('subscription %j', (info, line) => expect(subscriptionLine(info)).toEqual(line))

  it.each([
    [150000, 1500],
    [0, 0],
    [undefined, 0],
    ['9400', 94],
  ])('%j kopecks donated read as %i roubles', (kopecks, roubles) => expect(donatedRoubles(kopecks)).toBe(roubles))
})
