import { describe, expect, it } from 'vitest'
import { tabForQuery } from './profileTab'

describe('tabForQuery', () => {
  it.each([
    ['notifications', 0, 1],
    [['notifications'], 2, 1],
    ['payments', 0, 0],
    ['payments', 3, 3],
    [undefined, 0, 0],
    ['1', 0, 0],
  ])('tab=%j from tab %i selects %i', (query, current, expected) => expect(tabForQuery(query, current)).toBe(expected))
})
