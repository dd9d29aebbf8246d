/**
 * Which slot (card) shows which item of a window of items [from, to): items that stay in the
 * window keep their slots, items that come in take the slots of those that left, so a scrolled
 * window reuses its cards instead of building new ones. Slot numbers stay below the largest window
 * seen. Returns the new assignment, item index to slot; `previous` is left as it was.
 */
export function assignSlots(previous: ReadonlyMap<number, number>, from: number, to: number): Map<number, number> {
  const next = new Map<number, number>()
  const kept = new Set<number>()
  let used = 0
  for (const [index, slot] of previous) {
    used = Math.max(used, slot + 1)
    if (index >= from && index < to) {
      next.set(index, slot)
      kept.add(slot)
    }
  }
  // Every slot below the highest one in use that no staying item holds is free; lowest first, so
  // that the numbers stay small.
  let free = 0
  for (let index = from; index < to; index++) {
    if (next.has(index)) continue
    while (free < used && kept.has(free)) free++
    if (free < used) next.set(index, free++)
    else {
      next.set(index, used++)
      free = used
    }
  }
  return next
}
