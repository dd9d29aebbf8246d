// Dates in the short Russian forms the interface prints, and ages relative to now.

const two = (n: number) => String(n).padStart(2, '0')

/** A day given as "YYYY-MM-DD…" is read as written (no time-zone shift); anything else through Date. */
export function toDate(value: unknown): Date | null {
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? null : value
  if (typeof value === 'number') return Number.isFinite(value) ? new Date(value) : null
  if (typeof value !== 'string' || value.trim() === '') return null
  const day = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value.trim())
  if (day) return new Date(Number(day[1]), Number(day[2]) - 1, Number(day[3]))
  const parsed = new Date(value)
  return Number.isNaN(parsed.getTime()) ? null : parsed
}

/** DD.MM; empty for an unreadable date. */
export function dayMonth(value: unknown): string {
  const d = toDate(value)
  return d ? `${two(d.getDate())}.${two(d.getMonth() + 1)}` : ''
}

/** DD.MM.YY; empty for an unreadable date. */
export function shortDate(value: unknown): string {
  const d = toDate(value)
  return d ? `${dayMonth(d)}.${two(d.getFullYear() % 100)}` : ''
}

/** DD.MM.YYYY; empty for an unreadable date. */
export function fullDate(value: unknown): string {
  const d = toDate(value)
  return d ? `${dayMonth(d)}.${d.getFullYear()}` : ''
}

/** DD.MM within the year of `now`, DD.MM.YY otherwise. */
export function dayMonthThisYear(value: unknown, now: Date = new Date()): string {
  const d = toDate(value)
  if (!d) return ''
  return d.getFullYear() === now.getFullYear() ? dayMonth(d) : shortDate(d)
}

/** HH:MM in local time; empty for an unreadable time. */
export function timeOfDay(value: unknown): string {
  const d = toDate(value)
  return d ? `${two(d.getHours())}:${two(d.getMinutes())}` : ''
}

/** DD.MM.YY HH:MM in local time; empty for an unreadable moment. */
export function shortDateTime(value: unknown): string {
  const d = toDate(value)
  return d ? `${shortDate(d)} ${timeOfDay(d)}` : ''
}

/** DD.MM.YY HH:MM:SS in local time, for log times; empty for an unreadable moment. */
export function shortDateTimeSeconds(value: unknown): string {
  const d = toDate(value)
  return d ? `${shortDate(d)} ${timeOfDay(d)}:${two(d.getSeconds())}` : ''
}

/** DD.MM.YYYY HH:MM in local time; empty for an unreadable moment. */
export function fullDateTime(value: unknown): string {
  const d = toDate(value)
  return d ? `${fullDate(d)} ${timeOfDay(d)}` : ''
}

/** DD.MM.YYYY HH:MM:SS in local time, for moments staff read exactly; empty for an unreadable one. */
export function fullDateTimeSeconds(value: unknown): string {
  const d = toDate(value)
  return d ? `${fullDate(d)} ${timeOfDay(d)}:${two(d.getSeconds())}` : ''
}

/** Whole hours since a moment (rounded down, never below 0); null for an unreadable one. */
export function hoursSince(value: unknown, now: Date = new Date()): number | null {
  const d = toDate(value)
  if (!d) return null
  return Math.max(0, Math.floor((now.getTime() - d.getTime()) / 3_600_000))
}

/**
 * How long ago, in the short form of lists: "только что", "5 мин назад", "3 ч назад", "2 д назад",
 * and from a week on the date itself (DD.MM.YYYY). Empty for an unreadable time.
 */
export function relativeAge(value: unknown, now: Date = new Date()): string {
  const d = toDate(value)
  if (!d) return ''
  const minutes = Math.floor((now.getTime() - d.getTime()) / 60_000)
  if (minutes < 1) return 'только что'
  if (minutes < 60) return `${minutes} мин назад`
  const hours = Math.floor(minutes / 60)
  if (hours < 24) return `${hours} ч назад`
  const days = Math.floor(hours / 24)
  if (days < 7) return `${days} д назад`
  return fullDate(d)
}
