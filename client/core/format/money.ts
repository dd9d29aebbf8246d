// Money as the service keeps it (whole kopecks) and as people read it.
import { countOf } from './numbers'
import { onFirstUse } from './onFirstUse'

const wholeRoubles = onFirstUse(() => new Intl.NumberFormat('ru-RU', { maximumFractionDigits: 0 }))
const withKopecks = onFirstUse(() => new Intl.NumberFormat('ru-RU', { minimumFractionDigits: 2, maximumFractionDigits: 2 }))

/** Kopecks as roubles with digit grouping and the sign: "2 997 ₽", "1 234,50 ₽". */
export function roublesFromKopecks(kopecks: unknown): string {
  const amount = Math.round(countOf(kopecks))
  const format = amount % 100 === 0 ? wholeRoubles : withKopecks
  return `${format().format(amount / 100)} ₽`
}

/** An amount already in roubles: "2 997 ₽". */
export function roubles(amount: unknown): string {
  const value = countOf(amount)
  const format = Number.isInteger(value) ? wholeRoubles : withKopecks
  return `${format().format(value)} ₽`
}
