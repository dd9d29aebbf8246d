import type { RatingValue } from '../types'

export interface RatingInfo {
  value: RatingValue
  /** Label in the library filter. */
  filterLabel: string
  /** Label on the card's tooltip. */
  cardLabel: string
  /** Label on the card's badge. */
  shortLabel: string
  icon: string
  color: string
}

export const RATING_NOT_SET: RatingValue = 'rating_not_set'

export const RATINGS: readonly RatingInfo[] = [
  { value: 'rating_not_set', filterLabel: 'Не установлен', cardLabel: 'Не оценено', shortLabel: 'без оценки', icon: 'fa-regular fa-face-meh-blank', color: '#989aff' },
  { value: 'rating_bad', filterLabel: 'Ужасно', cardLabel: 'Ужасно', shortLabel: 'ужасно', icon: 'fa-solid fa-thumbs-down', color: '#dd4b4b' },
  { value: 'rating_ok', filterLabel: 'Ну ок', cardLabel: 'Ну ок', shortLabel: 'ок', icon: 'fa-solid fa-forward', color: '#408ae5' },
  { value: 'rating_good', filterLabel: 'Хорошо', cardLabel: 'Хорошо', shortLabel: 'хорошо', icon: 'fa-regular fa-face-smile', color: '#20ad0f' },
  { value: 'rating_great', filterLabel: 'Отлично', cardLabel: 'Отлично', shortLabel: 'отлично', icon: 'fa-solid fa-thumbs-up', color: '#137213' },
  { value: 'rating_top', filterLabel: 'Мой топ', cardLabel: 'Мой топ', shortLabel: 'топ', icon: 'fa-solid fa-medal', color: '#67819b' },
]

const byValue = new Map<string, RatingInfo>(RATINGS.map((r) => [r.value, r]))

/** The rating of a game's settings; a missing or empty rating counts as not set. */
export function ratingOf(rating: unknown): string {
  return typeof rating === 'string' && rating !== '' ? rating : RATING_NOT_SET
}

export function ratingInfo(rating: unknown): RatingInfo | undefined {
  return byValue.get(ratingOf(rating))
}
