import type { GameGroup } from '@/core/api/endpoints'
import type { CollectionKey } from '../model/playerCount'

export interface CollectionDef {
  key: CollectionKey
  heading: string
  description: string
  group: GameGroup
}

/** The collections in the order the page shows them. */
export const COLLECTIONS: CollectionDef[] = [
  {
    key: 'recent',
    heading: 'Свежие поступления',
    description: 'Игры, которые чаще всего добавляют в коллекции в последние дни.',
    group: 'recent',
  },
  {
    key: 'top',
    heading: 'Популярно у сообщества',
    description: 'Рекомендации, составленные по активности игроков Вантора.',
    group: 'popular',
  },
  {
    key: 'hours',
    heading: 'Игры на долгие вечера',
    description: 'Проекты, в которых комьюнити проводит больше всего часов.',
    group: 'most-played',
  },
  {
    key: 'rating',
    heading: 'Лучшие по отзывам',
    description: 'Игры с уверенными оценками и высоким вовлечением.',
    group: 'rating',
  },
]

/** The order the requests leave in; they do not wait for each other. */
export const REQUEST_ORDER: CollectionKey[] = ['top', 'recent', 'rating', 'hours']

export const SHOWN_ITEMS = 8
export const SKELETON_CARDS = 6
