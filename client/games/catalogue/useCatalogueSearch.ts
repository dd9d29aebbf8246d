import { ref, shallowRef } from 'vue'
import { useLatest } from '@/core/async/latest'
import { searchCatalogue } from '../api/gameApi'
import type { CollectionItem } from '../model/types'

export const MIN_QUERY_LENGTH = 2

export interface CatalogueSearchOptions {
  fetcher?: (query: string) => Promise<CollectionItem[]>
}

/**
 * The catalogue's title search: a request on every input with at least two characters, no delay.
 * Answers may arrive out of order; only the answer to the latest query sent fills the list.
 */
export function useCatalogueSearch(options: CatalogueSearchOptions = {}) {
  const fetcher = options.fetcher ?? searchCatalogue
  const query = ref('')
  const results = shallowRef<CollectionItem[]>([])
  const loading = ref(false)
  const latest = useLatest()

  async function onInput(text: string): Promise<void> {
    query.value = text
    const q = text.trim()
    const ticket = latest.start()
    if (q.length < MIN_QUERY_LENGTH) {
      results.value = []
      loading.value = false
      return
    }
    loading.value = true
    let found: CollectionItem[] = []
    try {
      found = await fetcher(q)
    } catch (error) {
      if (ticket.isCurrent()) console.error('Search failed', error)
    }
    if (!ticket.isCurrent()) return
    results.value = found
    loading.value = false
  }

  return { query, results, loading, onInput }
}
