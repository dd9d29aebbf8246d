// Play statuses the service computes, with the icons of the card and the options of the filter.

export const STATUS_PLAYING = 'Играю'
/** Not launched for a while but still in play: it counts as "Играю" in the filter. */
export const STATUS_DUSTY = 'Пылится'

const STATUS_ICONS: Record<string, string> = {
  'Играю': 'fa-solid fa-play',
  'Не определено': 'fa-solid fa-circle-question',
  'Пылится': 'fa-solid fa-play status-icon--faint',
  'На паузе': 'fa-solid fa-pause',
  'Не вернусь': 'fa-solid fa-ban',
  'Финишировал': 'fa-solid fa-circle-check',
  'Забросил': 'fa-regular fa-snowflake',
  'Не запускается': 'fa-solid fa-ban',
}

const UNKNOWN_STATUS_ICON = 'fa-solid fa-circle-question'

/** The icon classes of a status; a status the client does not know gets the question mark. */
export function statusIcon(status: string | null | undefined): string {
  return (status && STATUS_ICONS[status]) || UNKNOWN_STATUS_ICON
}

/** The statuses the filter offers, all selected at first. "Пылится" and "Не запускается" have no option. */
export const STATUS_OPTIONS = ['Играю', 'На паузе', 'Финишировал', 'Забросил', 'Не определено', 'Не вернусь'] as const
