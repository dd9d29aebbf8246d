import { describe, expect, it } from 'vitest'
import { achievementCounters } from './counters'

const a = (variant: number, achieved: boolean, date: string | null, flags: Record<string, boolean>) => ({
  platform_info_id: variant,
  achieved,
  date_unlocked: date,
  achievement_details: flags,
})

describe('progress counters', () => {
  it('count only the store entry with the newest unlock', () => {
    const list = [
      // An old PlayStation list with many missables, all earned years ago.
      a(1, true, '2019-05-01T10:00:00Z', { missable: true }),
      a(1, true, '2019-05-02T10:00:00Z', { missable: true }),
      a(1, true, '2019-05-03T10:00:00Z', { missable: true, collectable: true }),
      // The Steam list the player is on now.
      a(2, false, null, { missable: true }),
      a(2, true, '2024-01-01T10:00:00Z', { missable: true }),
      a(2, false, null, { collectable: true }),
      a(2, false, null, {}),
    ]
    expect(achievementCounters(list)).toEqual({ missable: { achieved: 1, total: 2 }, collectable: { achieved: 0, total: 1 } })
  })

  it('take the first entry when no unlock has a date', () => {
    const list = [a(5, false, null, { missable: true }), a(6, false, null, { missable: true }), a(6, false, null, { missable: true })]
    expect(achievementCounters(list).missable).toEqual({ achieved: 0, total: 1 })
  })
})
