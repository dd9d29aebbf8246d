import { describe, expect, it } from 'vitest'
import { collectionMetaLine, playerCountText, type CollectionKey } from './playerCount'
import type { CollectionItem } from './types'

describe('playerCountText', () => {
  it.each([
    [0, ''],
    [undefined, ''],
    [null, ''],
    [1, '1 игрок'],
    [3, '3 игрока'],
    [999, '999 игроков'],
    [1000, '1\u00a0000 игроков'],
    [1001, '1,0K игроков'],
    [1500, '1,5K игроков'],
    [1949, '1,9K игроков'],
    [12345, '12,3K игроков'],
  ])('%s → %j', (count, text) => {
    expect(playerCountText(count)).toBe(text)
  })
})

describe('collectionMetaLine', () => {
  const item = (fields: Partial<CollectionItem>): CollectionItem => ({ id: 1, title: 'Игра', ...fields })
  it.each<[CollectionKey, Partial<CollectionItem>, string]>([
    ['recent', { player_count: 1500 }, '1,5K игроков у нас в базе'],
    ['top', { player_count: 40 }, '40 игроков у нас в базе'],
    ['top', { player_count: 0 }, ''],
    ['top', {}, ''],
    ['hours', { total_hours: 320, total_players: 12 }, '320 часов у 12 игроков'],
    ['hours', { total_hours: 28311597, total_players: 187999 }, '28\u00a0311\u00a0597 часов у 187\u00a0999 игроков'],
    ['hours', { total_hours: 21, total_players: 1 }, '21 час у 1 игрока'],
    ['hours', { total_hours: 320 }, '320 часов наиграно'],
    ['hours', { total_hours: 2 }, '2 часа наиграно'],
    ['hours', { total_players: 12 }, ''],
    ['rating', { total_ratings: 77 }, '77 оценок от сообщества'],
    ['rating', { total_ratings: 22 }, '22 оценки от сообщества'],
    ['rating', { player_count: 5 }, ''],
  ])('%s with %j → %j', (key, fields, text) => {
    expect(collectionMetaLine(key, item(fields))).toBe(text)
  })
})
