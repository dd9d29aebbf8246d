// Order of the shown library: by the chosen key, newest or biggest first, then favourites ahead of
// the rest with the key order kept inside both groups.
import type { LibraryEntry } from '../types'

export type SortKey = 'lastPlayed' | 'hoursPlayed'

export const SORT_OPTIONS: ReadonlyArray<{ label: string; value: SortKey }> = [
  { label: 'посл. запуску', value: 'lastPlayed' },
  { label: 'кол-ву часов', value: 'hoursPlayed' },
]

// Parsed launch dates per entry object: the same entries are sorted again on every filter change.
const playedTimes = new WeakMap<LibraryEntry, number>()

/** A launch date as a number; entries without a readable date go last. */
function playedKey(entry: LibraryEntry): number {
  let time = playedTimes.get(entry)
  if (time === undefined) {
    const value = entry.latest_played
    time = typeof value === 'string' ? Date.parse(value) : Number.NaN
    if (!Number.isFinite(time)) time = Number.NEGATIVE_INFINITY
    playedTimes.set(entry, time)
  }
  return time
}

function hoursKey(entry: LibraryEntry): number {
  const hours = entry.total_hours
  return typeof hours === 'number' && Number.isFinite(hours) ? hours : 0
}

/** By the key, newest or biggest first; entries with equal keys keep their order. */
export function sortByKey(entries: readonly LibraryEntry[], key: SortKey): LibraryEntry[] {
  const keyOf = key === 'hoursPlayed' ? hoursKey : playedKey
  // Keys are computed once per entry, not once per comparison; the index keeps the sort stable.
  const decorated = entries.map((entry, index) => ({ entry, index, key: keyOf(entry) }))
  decorated.sort((a, b) => (b.key > a.key ? 1 : b.key < a.key ? -1 : a.index - b.index))
  return decorated.map(({ entry }) => entry)
}

/** Favourites ahead of the rest, the order kept inside both groups. */
export function favouritesFirst(entries: readonly LibraryEntry[], isFavorite: (gameId: number) => boolean): LibraryEntry[] {
  const favourites: LibraryEntry[] = []
  const others: LibraryEntry[] = []
  for (const entry of entries) (isFavorite(entry.game_id) ? favourites : others).push(entry)
  return favourites.concat(others)
}

export function sortLibrary(entries: readonly LibraryEntry[], key: SortKey, isFavorite: (gameId: number) => boolean): LibraryEntry[] {
  return favouritesFirst(sortByKey(entries, key), isFavorite)
}
