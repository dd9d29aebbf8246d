// Numbers as people read them: Russian digit grouping ("28 311 597"), and one reading of the
// loosely typed counts the service sends (a missing or unreadable count is 0).
import { onFirstUse } from './onFirstUse'

const grouped = onFirstUse(() => new Intl.NumberFormat('ru-RU', { maximumFractionDigits: 1 }))

/** A count from a service field: numbers and numeric strings as they are, anything else 0. */
export function countOf(value: unknown): number {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN
  return Number.isFinite(n) ? n : 0
}

/** Russian digit grouping with a no-break space; at most one decimal, written with a comma. */
export function formatNumber(value: unknown): string {
  return grouped().format(countOf(value))
}

const fixedFormats = new Map<number, Intl.NumberFormat>()

/**
 * Exactly `digits` decimals after the Russian decimal comma, grouped: "1,5", "12,0", "1 234,5".
 * For figures whose decimal belongs to the form ("1,0K"); elsewhere `formatNumber` drops a ",0".
 */
export function fixedNumber(value: number, digits = 1): string {
  let format = fixedFormats.get(digits)
  if (!format) {
    format = new Intl.NumberFormat('ru-RU', { minimumFractionDigits: digits, maximumFractionDigits: digits })
    fixedFormats.set(digits, format)
  }
  return format.format(Number.isFinite(value) ? value : 0)
}

/** A count on a badge: nothing for zero or less, "99+" for anything above 99. */
export function countBadge(count: number): string | null {
  if (!(count > 0)) return null
  return count > 99 ? '99+' : String(count)
}
