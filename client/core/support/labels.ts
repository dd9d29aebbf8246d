import { dayMonth, timeOfDay, toDate } from '../format'

export interface Choice {
  value: string
  label: string
}

export const CATEGORIES: Choice[] = [
  { value: 'bug', label: 'Баг' },
  { value: 'help', label: 'Помощь' },
  { value: 'feature', label: 'Предложение' },
  { value: 'feedback', label: 'Отзыв' },
  { value: 'complaint', label: 'Жалоба' },
]

export type TagSeverity = 'info' | 'warn' | 'success' | 'secondary'

const STATUSES: Record<string, { label: string; severity: TagSeverity }> = {
  open: { label: 'Открыт', severity: 'info' },
  in_progress: { label: 'В работе', severity: 'warn' },
  resolved: { label: 'Решён', severity: 'success' },
  closed: { label: 'Закрыт', severity: 'secondary' },
}

/** The label of a category; a value this client does not know is shown as it is. */
export function categoryLabel(value: string): string {
  return CATEGORIES.find((c) => c.value === value)?.label ?? value
}

export function statusTag(value: string): { label: string; severity: TagSeverity } {
  return STATUSES[value] ?? { label: value, severity: 'info' }
}

/** "dd.mm hh:mm" in local time; an unreadable time gives an empty text. */
export function shortTime(value: string | null | undefined): string {
  const date = toDate(value)
  return date ? `${dayMonth(date)} ${timeOfDay(date)}` : ''
}
