// The library cache: the entries as last fetched, with when, for whom and against which platform
// sync, so that opening the library does not fetch thousands of entries on every visit. The few
// facts about the copy live in local storage and are known at once; the entries themselves (some
// 5 MB for 10,000 games, too much for local storage) live in IndexedDB and are read back on demand.
import { defineStore } from 'pinia'
import { markRaw, ref, shallowRef, watch } from 'vue'
import { loadList, removeList, saveList } from '@/core/cache/largeCache'
import { registerUserBoundStore } from '@/core/stores/session'
import type { LibraryEntry } from '../types'

/** Where the entries are kept in the large cache. */
export const LIBRARY_CACHE_KEY = 'games.library'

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

/** Names one fetch of one user's library: entries saved under another stamp are not this copy. */
const stampOf = (meta: LibraryMetadata) => `${meta.ownerId}:${meta.lastFetched}`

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

    /** Whether the copy described by the metadata is still good for this user and sync time. */
    function isCopyCurrent(syncTime: string | null | undefined, ownerId: number | null | undefined, now: number): boolean {
      const meta = metadata.value
      if (typeof ownerId !== 'number' || meta.ownerId !== ownerId) return false
      if (typeof meta.lastFetched !== 'number') return false
      // Written so that a lifetime that is not a number (a spoilt saved copy) fails too.
      if (!(now - meta.lastFetched <= meta.cacheTTL)) return false
      if (syncTime && meta.serverSyncTime && isLater(syncTime, meta.serverSyncTime)) return false
      return true
    }

    function isCacheValid(syncTime: string | null | undefined, ownerId: number | null | undefined, now = Date.now()): boolean {
      if (!Array.isArray(library.value) || library.value.length === 0) return false
      return isCopyCurrent(syncTime, ownerId, now)
    }

    /**
     * Reads the saved entries back into `library` when the copy would still be valid and they are
     * not in memory yet; a copy that cannot be read whole leaves the library empty (so not valid).
     */
    async function restore(syncTime: string | null | undefined, ownerId: number | null | undefined, now = Date.now()) {
      if (library.value.length > 0 || !isCopyCurrent(syncTime, ownerId, now)) return
      const stamp = stampOf(metadata.value)
      const saved = await loadList<LibraryEntry>(LIBRARY_CACHE_KEY, stamp)
      // The session may have ended, or a fetch replaced the copy, while it was being read.
      if (saved && saved.length > 0 && library.value.length === 0 && stampOf(metadata.value) === stamp) {
        library.value = markRaw(saved)
      }
    }

    /**
     * While the service cannot be reached: reads back the user's last saved copy whatever its age,
     * and tells when it was fetched (null when there is none for this user).
     */
    async function restoreLastKnown(ownerId: number | null | undefined): Promise<number | null> {
      const meta = metadata.value
      if (typeof ownerId !== 'number' || meta.ownerId !== ownerId || typeof meta.lastFetched !== 'number') return null
      if (library.value.length === 0) {
        const stamp = stampOf(meta)
        const saved = await loadList<LibraryEntry>(LIBRARY_CACHE_KEY, stamp)
        if (saved && saved.length > 0 && library.value.length === 0 && stampOf(metadata.value) === stamp) library.value = markRaw(saved)
      }
      return library.value.length > 0 && metadata.value.ownerId === ownerId ? metadata.value.lastFetched : null
    }

    /**
     * Takes a fetched library. The entries are saved in the background while the page is idle;
     * the promise tells whether they were (a failure is reported once in the log).
     */
    function setLibrary(entries: LibraryEntry[], syncTime: string | null | undefined, ownerId: number | null | undefined): Promise<boolean> {
      useGamesStore().$patch((state) => {
        state.library = markRaw(entries)
        state.metadata = {
          ...state.metadata,
          lastFetched: Date.now(),
          serverSyncTime: syncTime ?? null,
          ownerId: typeof ownerId === 'number' ? ownerId : null,
        }
      })
      return saveList(LIBRARY_CACHE_KEY, entries, stampOf(metadata.value))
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
      void removeList(LIBRARY_CACHE_KEY)
    }

    return { library, metadata, isCacheValid, restore, restoreLastKnown, setLibrary, getGameById, $reset }
  },
  // Only the facts about the copy: the entries are in the large cache.
  { persist: { storage: 'localStorage', pick: ['metadata'] } },
)

registerUserBoundStore('games', () => useGamesStore().$reset())
