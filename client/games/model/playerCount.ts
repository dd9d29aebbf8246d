// The short texts under a game card.
import { countText, fixedNumber, HOURS, OF_PLAYERS, PLAYERS, RATINGS } from '@/core/format'
import type { CollectionItem } from './types'

export type CollectionKey = 'recent' | 'top' | 'hours' | 'rating'

function present(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value)
}

/** "1,5K игроков" above a thousand, "{n} игроков" (the noun agreeing with n) up to it, nothing for no players. */
export function playerCountText(count: number | null | undefined): string {
  if (!present(count) || count === 0) return ''
  if (count > 1000) return `${fixedNumber(count / 1000)}K игроков`
  return countText(count, PLAYERS)
}

/** The card's meta line in a collection; empty when the item lacks what the collection shows. */
export function collectionMetaLine(key: CollectionKey, item: CollectionItem): string {
  switch (key) {
    case 'recent':
    case 'top': {
      const players = playerCountText(item.player_count)
      return players ? `${players} у нас в базе` : ''
    }
    case 'hours':
      if (present(item.total_hours) && present(item.total_players)) {
        return `${countText(item.total_hours, HOURS)} у ${countText(item.total_players, OF_PLAYERS)}`
      }
      return present(item.total_hours) ? `${countText(item.total_hours, HOURS)} наиграно` : ''
    case 'rating':
      return present(item.total_ratings) ? `${countText(item.total_ratings, RATINGS)} от сообщества` : ''
  }
}
