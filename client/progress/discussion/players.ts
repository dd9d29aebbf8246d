// The players' share of one achievement, and the player's own progress on it.
import { formatNumber } from '@/core/format'
import type { AchievementRecord } from '../list/types'

/** "Получили {p}% игроков ({a}/{t})"; p is whole when it can be, else with one decimal after a comma. */
export function playersShare(achieved: number | null | undefined, gameTotal: number | null | undefined, siteTotal?: number | null): string | null {
  const a = achieved ?? 0
  const t = gameTotal || siteTotal || 0
  if (a === 0 && t === 0) return null
  if (t === 0) return `Получили ${a} игроков`
  const p = Math.min(100, (a / t) * 100)
  const shown = formatNumber(p)
  return `Получили ${shown}% игроков (${a}/${t})`
}

export function progressText(record: AchievementRecord): string | null {
  const values = (record.user_status?.progress ?? []).map((p) => p.progress_value).filter((v): v is number => typeof v === 'number')
  if (values.length === 0) return null
  const value = Math.max(...values)
  const max = record.progress_max
  if (!max) return `Ваш прогресс: ${value}`
  const percent = Math.min(100, Math.round((value / max) * 100))
  return `Ваш прогресс: ${percent}% (${value}/${max})`
}

/** The earliest unlock over the platforms; platforms without a time count last. */
export function earliestUnlock(record: AchievementRecord): string | null {
  const times = (record.user_status?.platforms ?? [])
    .map((p) => p.achieved_time)
    .filter((t): t is string => typeof t === 'string' && !Number.isNaN(Date.parse(t)))
    .sort((a, b) => Date.parse(a) - Date.parse(b))
  return times[0] ?? null
}
