import { reactive, ref } from 'vue'
import type { LibraryFilter } from '../list/filterLibrary'
import type { SortKey } from '../list/sortLibrary'
import { PROGRESS_VALUES } from '../values/progress'
import { RATINGS } from '../values/ratings'
import { STATUS_OPTIONS } from '../values/statuses'

/** The filter selections of one visit to the library: every visit starts from these defaults. */
export function useLibraryFilters() {
  const filter = reactive<LibraryFilter>({
    search: '',
    platforms: [],
    statuses: [...STATUS_OPTIONS],
    progress: [...PROGRESS_VALUES],
    ratings: RATINGS.map((r) => r.value),
    showHidden: false,
  })
  const sortKey = ref<SortKey>('lastPlayed')
  return { filter, sortKey }
}

export type LibraryFilters = ReturnType<typeof useLibraryFilters>
