import { reactive, shallowReactive } from 'vue'
import type { GameGroup } from '@/core/api/endpoints'
import { collectionPath, fetchCollection } from '../api/gameApi'
import type { CollectionKey } from '../model/playerCount'
import type { CollectionItem } from '../model/types'
import { COLLECTIONS, REQUEST_ORDER } from './collections'

export interface CatalogueCollectionsOptions {
  fetcher?: (group: GameGroup) => Promise<CollectionItem[]>
}

/**
 * The four curated lists, each with its own loading flag, so a slow list never holds back the
 * others. A failed list stays empty; the page shows it like an empty answer.
 */
export function useCatalogueCollections(options: CatalogueCollectionsOptions = {}) {
  const fetcher = options.fetcher ?? fetchCollection
  const lists = shallowReactive<Record<CollectionKey, CollectionItem[]>>({ recent: [], top: [], hours: [], rating: [] })
  const loading = reactive<Record<CollectionKey, boolean>>({ recent: true, top: true, hours: true, rating: true })

  async function loadOne(key: CollectionKey): Promise<void> {
    const group = COLLECTIONS.find((c) => c.key === key)!.group
    try {
      lists[key] = await fetcher(group)
    } catch (error) {
      console.error(`Failed to load ${collectionPath(group)}`, error)
      lists[key] = []
    } finally {
      loading[key] = false
    }
  }

  /** Sends all four requests at once; resolves when every one has ended. */
  function load(): Promise<void> {
    return Promise.all(REQUEST_ORDER.map(loadOne)).then(() => undefined)
  }

  return { lists, loading, load }
}
