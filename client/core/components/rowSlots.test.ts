import { describe, expect, it } from 'vitest'
import { assignSlots } from './rowSlots'

/** Slots after moving a window through these [from, to) positions, one by one. */
function walk(...windows: Array<[number, number]>) {
  let slots = new Map<number, number>()
  const seen: Array<Map<number, number>> = []
  for (const [from, to] of windows) {
    const next = assignSlots(slots, from, to)
    seen.push(next)
    slots = next
  }
  return seen
}

describe('row slots', () => {
  it('keeps the slots of items that stay and hands the slots of those that left to those that come', () => {
    const [first, second] = walk([0, 8], [4, 12])
    expect([...first.values()]).toEqual([0, 1, 2, 3, 4, 5, 6, 7])
    for (let i = 4; i < 8; i++) expect(second.get(i)).toBe(first.get(i))
    expect([8, 9, 10, 11].map((i) => second.get(i))).toEqual([0, 1, 2, 3])
  })

  it.each<[string, Array<[number, number]>]>([
    ['scrolling down a row at a time', Array.from({ length: 30 }, (_, r) => [r * 4, r * 4 + 24] as [number, number])],
    ['jumping far and back', [[0, 24], [4000, 4024], [40, 64], [36, 60]]],
    ['a window that grows and shrinks', [[0, 8], [0, 24], [12, 20], [8, 32]]],
  ])('never needs more slots than the largest window, and never gives one slot twice (%s)', (_name, windows) => {
    const largest = Math.max(...windows.map(([from, to]) => to - from))
    for (const [i, slots] of walk(...windows).entries()) {
      const [from, to] = windows[i]
      expect([...slots.keys()].sort((a, b) => a - b)).toEqual(Array.from({ length: to - from }, (_, k) => from + k))
      expect(new Set(slots.values()).size).toBe(slots.size)
      expect(Math.max(...slots.values())).toBeLessThan(largest)
    }
  })
})
