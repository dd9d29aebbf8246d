// The library cache: the entries as last fetched, with when, for whom and against which platform
// sync. Kept in local storage so that opening the library does not fetch thousands of entries on
// every visit.
import { defineStore } from 'pinia'
import { markRaw, ref, shallowRef, watch } from 'vue'
import { registerUserBoundStore } from '@/core/stores/session'
import type { LibraryEntry } from '../types'

export const DEFAULT_CACHE_TTL_MS = 24 * 60 * 60 * 1000

export interface LibraryMetadata {
  /** Milliseconds since the epoch of the last fetch. */
  lastFetched: number | null
  /** The user's `last_sync_time` at the last fetch. */
  serverSyncTime: string | null
  cacheTTL: number
  /** The user the cached library belongs to. */
  ownerId: number | null
}

const initialMetadata = (): LibraryMetadata => ({
  lastFetched: null,
  serverSyncTime: null,
  cacheTTL: DEFAULT_CACHE_TTL_MS,
  ownerId: null,
})

/** A sync time later than another; times that do not parse count as later when they differ. */
function isLater(given: string, known: string): boolean {
  const a = Date.parse(given)
  const b = Date.parse(known)
  if (Number.isFinite(a) && Number.isFinite(b)) return a > b
  return given !== known
}

export const useGamesStore = defineStore(
  'games',
  () => {
    // Thousands of entries: held as one plain array, never made deeply reactive; it is only ever
    // replaced as a whole.
    const library = shallowRef<LibraryEntry[]>([])
    const metadata = ref<LibraryMetadata>(initialMetadata())

    // A library restored from storage is a plain array too; marking it keeps the store's change
    // watchers from walking every entry.
    watch(library, (list) => void (Array.isArray(list) && markRaw(list)), { flush: 'sync', immediate: true })

    function isCacheValid(syncTime: string | null | undefined, ownerId: number | null | undefined, now = Date.now()): boolean {
      const meta = metadata.value
      if (!Array.isArray(library.value) || library.value.length === 0) return false
      if (typeof ownerId !== 'number' || meta.ownerId !== ownerId) return false
      if (typeof meta.lastFetched !== 'number') return false
      if (now - meta.lastFetched > meta.cacheTTL) return false
      if (syncTime && meta.serverSyncTime && isLater(syncTime, meta.serverSyncTime)) return false
      return true
    }

    function setLibrary(entries: LibraryEntry[], syncTime: string | null | undefined, ownerId: number | null | undefined) {
      // One change, so the (large) saved copy is written once.
      useGamesStore().$patch((state) => {
        state.library = markRaw(entries)
        state.metadata = {
          ...state.metadata,
          lastFetched: Date.now(),
          serverSyncTime: syncTime ?? null,
          ownerId: typeof ownerId === 'number' ? ownerId : null,
        }
      })
    }

    function getGameById(gameId: number | string): LibraryEntry | undefined {
      const id = Number(gameId)
      return Array.isArray(library.value) ? library.value.find((entry) => entry.game_id === id) : undefined
    }

    function $reset() {
      useGamesStore().$patch((state) => {
        state.library = markRaw([])
        state.metadata = initialMetadata()
      })
    }

    return { library, metadata, isCacheValid, setLibrary, getGameById, $reset }
  },
  { persist: { storage: 'localStorage' } },
)

registerUserBoundStore('games', () => useGamesStore().$reset())
