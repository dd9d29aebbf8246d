// The values a player writes into their settings for a game, and the status codes of the history.

export const FINISH_PLANS = ['finish_not', 'finish_not_set', 'finish_will', 'finish_success'] as const
export const PLATINUM_PLANS = ['platinum_not', 'platinum_not_set', 'platinum_will', 'platinum_success'] as const
export const DLC_PLANS = ['dlc_not', 'dlc_not_set', 'dlc_will'] as const
export const RATINGS = ['rating_not_set', 'rating_bad', 'rating_ok', 'rating_good', 'rating_great', 'rating_top'] as const
export const NOTE_TYPES = ['minus', 'plus', 'normal'] as const

/** The outcomes the service detects itself; a player cannot claim them. */
export const FINISHED = 'finish_success'
export const ALL_EARNED = 'platinum_success'

const STATUS_CODES: Record<string, number> = {
  'Не определено': 1,
  'Играю': 2,
  'Пылится': 3,
  'Забросил': 4,
  'На паузе': 5,
  'Не вернусь': 6,
  'Финишировал': 7,
}

/** The code of a library status; statuses without one (a game that does not start) read as 1. */
export function statusCode(status: string): number {
  return STATUS_CODES[status] ?? 1
}
