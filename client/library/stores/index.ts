export { useGamesStore, DEFAULT_CACHE_TTL_MS } from './games'
export type { LibraryMetadata } from './games'
export { useGamePreferencesStore } from './gamePreferences'
