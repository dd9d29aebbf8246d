// Gameplay flags of achievements with their labels on the list and on the single page.

export interface FlagInfo {
  key: string
  list: string | null
  single: string
  warning: boolean
}

export const FLAGS: readonly FlagInfo[] = [
  { key: 'story', list: 'Сюжетные', single: 'Сюжетное', warning: false },
  { key: 'missable', list: 'Пропускаемые', single: 'Пропускаемое', warning: true },
  { key: 'collectable', list: 'Собирательные', single: 'Собирательное', warning: false },
  { key: 'buggy', list: 'Глючные', single: 'Багованое', warning: true },
  { key: 'online', list: 'Онлайн', single: 'Онлайн', warning: true },
  { key: 'multiplayer', list: 'Мультиплеер', single: 'Мультиплеер', warning: false },
  { key: 'grind', list: 'Гринд', single: 'Гринд', warning: true },
  { key: 'time_limited', list: 'На время', single: 'На время', warning: true },
  { key: 'difficulty_depends', list: 'От сложности', single: 'От сложности', warning: false },
  { key: 'time_consuming', list: 'Долгие', single: 'Долгое', warning: false },
  { key: 'unmissable', list: 'Непропускаемые', single: 'Непропускаемый', warning: false },
  { key: 'unobtainable', list: 'Недостижимые', single: 'Недостижимое', warning: false },
  { key: 'finish_story', list: null, single: 'Прошел сюжет', warning: false },
  { key: 'next_playthrough', list: null, single: 'Только в НГ+', warning: false },
  { key: 'difficult', list: null, single: 'Сложное', warning: false },
]

/** The filters and badges of the list, in their order. */
export const LIST_FLAGS = FLAGS.filter((f) => f.list !== null)

/** The order of the single page. */
const SINGLE_ORDER = [
  'story', 'missable', 'collectable', 'buggy', 'online', 'multiplayer', 'grind', 'time_limited', 'unmissable',
  'difficulty_depends', 'time_consuming', 'finish_story', 'next_playthrough', 'unobtainable', 'difficult',
]
export const SINGLE_FLAGS = SINGLE_ORDER.map((key) => FLAGS.find((f) => f.key === key)!)

export const flagInfo = (key: string) => FLAGS.find((f) => f.key === key)
