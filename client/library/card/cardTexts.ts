// The texts of a library card: hours played and the last launch.

export const NO_LAUNCH_DATE = '1970-01-01'

/** Drops a trailing ".0" of a number written with one decimal. */
const oneDecimal = (value: number) => value.toFixed(1).replace(/\.0$/, '')

export function hoursText(hours: unknown): string {
  if (typeof hours !== 'number' || !Number.isFinite(hours) || hours === 0) return '0 ч'
  if (hours >= 1000) return `${oneDecimal(hours / 1000)}k ч`
  if (hours >= 100) return `${Math.round(hours)} ч`
  if (hours >= 10) return `${hours.toFixed(0)} ч`
  return `${oneDecimal(hours)} ч`
}

interface DayDate {
  year: number
  month: number
  day: number
}

/** A YYYY-MM-DD date as written, without time zones getting in the way; null when there is none. */
function launchDate(value: unknown): DayDate | null {
  if (typeof value !== 'string' || value === '' || value.startsWith(NO_LAUNCH_DATE)) return null
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(value)
  if (!match) return null
  return { year: Number(match[1]), month: Number(match[2]), day: Number(match[3]) }
}

const two = (n: number) => String(n).padStart(2, '0')

/** The short date on the card: DD.MM this year, DD.MM.YY otherwise. */
export function lastLaunchText(value: unknown, now: Date = new Date()): string {
  const date = launchDate(value)
  if (!date) return 'нет запуска'
  const dayMonth = `${two(date.day)}.${two(date.month)}`
  return date.year === now.getFullYear() ? dayMonth : `${dayMonth}.${two(date.year % 100)}`
}

export function lastLaunchTooltip(value: unknown): string {
  const date = launchDate(value)
  if (!date) return 'Нет данных о запуске'
  return `Последний запуск: ${two(date.day)}.${two(date.month)}.${date.year}`
}
