// Progress values of the library filter: finish and achievement plans plus a few derived groups.

export type ProgressValue =
  | 'want_to_play'
  | 'finish_will'
  | 'finish_success'
  | 'finish_other'
  | 'platinum_will'
  | 'platinum_success'
  | 'perfect_game'
  | 'platinum_other'

export interface ProgressGroup {
  label: string
  items: Array<{ label: string; value: ProgressValue }>
}

export const PROGRESS_GROUPS: readonly ProgressGroup[] = [
  {
    label: 'Прохождение',
    items: [
      { label: 'Хочу попробовать', value: 'want_to_play' },
      { label: 'Хочу закончить', value: 'finish_will' },
      { label: 'Закончил', value: 'finish_success' },
      { label: 'Остальное', value: 'finish_other' },
    ],
  },
  {
    label: 'Достижения',
    items: [
      { label: 'Хочу достижения', value: 'platinum_will' },
      { label: 'Получил достижения', value: 'platinum_success' },
      { label: 'Совершенные игры', value: 'perfect_game' },
      { label: 'Остальное', value: 'platinum_other' },
    ],
  },
]

export const PROGRESS_VALUES: readonly ProgressValue[] = PROGRESS_GROUPS.flatMap((g) => g.items.map((i) => i.value))
