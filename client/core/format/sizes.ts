// Byte sizes the way the admin pages print them: "512 B", "1,5 KB", "3,2 MB".
import { fixedNumber } from './numbers'

const KB = 1024
const MB = 1024 * 1024

/** An absent or zero size reads "—". */
export function sizeText(bytes: unknown): string {
  const n = typeof bytes === 'number' && Number.isFinite(bytes) ? bytes : 0
  if (n <= 0) return '—'
  if (n < KB) return `${n} B`
  if (n < MB) return `${fixedNumber(n / KB)} KB`
  return `${fixedNumber(n / MB)} MB`
}
