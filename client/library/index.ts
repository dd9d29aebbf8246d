// What other parts of the client use from the library: the card for lists of library entries,
// the two stores and the entry record.
export { default as UserGameCard } from './components/UserGameCard.vue'
export { useGamesStore, useGamePreferencesStore, DEFAULT_CACHE_TTL_MS } from './stores'
export type { LibraryEntry, GameConfigs, LibraryUser } from './types'
export { RATINGS } from './values/ratings'
export { statusIcon } from './values/statuses'
