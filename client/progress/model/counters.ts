// The missable and collectable counters of the progress page, over one store entry of the game.

export interface UserAchievement {
  platform_info_id: number | string
  achieved: boolean
  date_unlocked?: string | null
  achievement_details?: Record<string, boolean | undefined> | null
}

export interface Counter {
  achieved: number
  total: number
}

const time = (value: string | null | undefined) => {
  const t = value ? Date.parse(value) : NaN
  return Number.isNaN(t) ? null : t
}

/**
 * The entry the player is on is the one with the newest unlock; counting every platform together
 * would mix lists of different lengths. Without any dates, the first entry is taken.
 */
export function newestVariant(list: readonly UserAchievement[]): UserAchievement[] {
  const groups = new Map<string, UserAchievement[]>()
  for (const a of list) {
    const key = String(a.platform_info_id)
    const group = groups.get(key)
    if (group) group.push(a)
    else groups.set(key, [a])
  }
  let best: UserAchievement[] = []
  let bestTime: number | null = null
  for (const group of groups.values()) {
    if (best.length === 0) best = group
    for (const a of group) {
      const t = time(a.date_unlocked)
      if (t !== null && (bestTime === null || t > bestTime)) {
        bestTime = t
        best = group
      }
    }
  }
  return best
}

export function achievementCounters(list: readonly UserAchievement[]): { missable: Counter; collectable: Counter } {
  const counters = { missable: { achieved: 0, total: 0 }, collectable: { achieved: 0, total: 0 } }
  for (const a of newestVariant(list)) {
    for (const flag of ['missable', 'collectable'] as const) {
      if (!a.achievement_details?.[flag]) continue
      counters[flag].total++
      if (a.achieved) counters[flag].achieved++
    }
  }
  return counters
}
