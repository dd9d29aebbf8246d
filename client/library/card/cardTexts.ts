// The texts of a library card: hours played and the last launch.
import { dayMonthThisYear, formatNumber, fullDate } from '@/core/format'

export const NO_LAUNCH_DATE = '1970-01-01'

/** One decimal at most, after a comma, without a trailing ",0"; no digit grouping on a card. */
const oneDecimal = (value: number) => formatNumber(value).replace(/\s/g, '')

export function hoursText(hours: unknown): string {
  if (typeof hours !== 'number' || !Number.isFinite(hours) || hours === 0) return '0 ч'
  if (hours >= 1000) return `${oneDecimal(hours / 1000)}k ч`
  if (hours >= 100) return `${Math.round(hours)} ч`
  if (hours >= 10) return `${hours.toFixed(0)} ч`
  return `${oneDecimal(hours)} ч`
}

/** The day part of a launch date; null when there is none. */
function launchDay(value: unknown): string | null {
  if (typeof value !== 'string' || value === '' || value.startsWith(NO_LAUNCH_DATE)) return null
  const day = value.slice(0, 10)
  return /^\d{4}-\d{2}-\d{2}$/.test(day) ? day : null
}

/** The short date on the card: DD.MM this year, DD.MM.YY otherwise. */
export function lastLaunchText(value: unknown, now: Date = new Date()): string {
  const day = launchDay(value)
  return day ? dayMonthThisYear(day, now) : 'нет запуска'
}

export function lastLaunchTooltip(value: unknown): string {
  const day = launchDay(value)
  return day ? `Последний запуск: ${fullDate(day)}` : 'Нет данных о запуске'
}
