// Status codes of the history and of notes: their labels, icons and colours.

export interface StatusLook {
  history: string
  /** The label after "при статусе" on a note; none for statuses a note is not written at. */
  note: string | null
  icon: string
  color: string
  labelColor?: string
}

export const STATUS_LOOKS: Record<number, StatusLook> = {
  1: { history: 'Не определено', note: 'Не определено', icon: 'fa-solid fa-circle-question', color: '#6b6f76' },
  2: { history: 'Играю', note: 'Играю', icon: 'fa-solid fa-play', color: '#088f26' },
  3: { history: 'Пылится', note: 'Пылится', icon: 'fa-light fa-play fa-regular', color: '#088f26' },
  4: { history: 'Заброшено', note: 'Забросил', icon: 'fa-regular fa-snowflake', color: '#55dfff' },
  5: { history: 'На паузе', note: null, icon: 'fa-solid fa-pause', color: '#408ae5' },
  6: { history: 'Не вернусь', note: null, icon: 'fa-solid fa-ban', color: '#dd4b4b', labelColor: '#c54e06' },
  7: { history: 'Финишировал', note: null, icon: 'fa-solid fa-certificate', color: '#088f26' },
}

export function statusLook(code: unknown): StatusLook | null {
  return typeof code === 'number' ? (STATUS_LOOKS[code] ?? null) : null
}

/** The explanation after the status line of the progress page. */
export const STATUS_EXPLANATIONS: Record<string, string> = {
  'Пылится': 'больше 10 дней без запуска',
  'Забросил': 'больше 20 дней без запуска',
  'На паузе': 'больше 20 дней без запуска, но ты хочешь её завершить',
}

export const NOTE_TYPES = [
  { value: 'minus', label: 'Минус игры', icon: 'fa-solid fa-face-angry', color: '#dd4b4b' },
  { value: 'normal', label: 'Просто заметка', icon: 'fa-solid fa-note-sticky', color: '#6b6f76' },
  { value: 'plus', label: 'Плюс игры', icon: 'fa-solid fa-face-grin-hearts', color: '#088f26' },
] as const

export const HISTORY_NOTE_LABELS: Record<string, string> = {
  minus: 'выявлен минус',
  plus: 'подмечен плюс',
  normal: 'оставлена заметка',
}
