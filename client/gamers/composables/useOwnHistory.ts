// The own play history, page by page: page 1 again whenever the kind changes (the list replaced),
// further pages appended. Answers of a request that a newer one replaced are dropped.
import { ref, shallowRef } from 'vue'
import { accountEndpoints, detailOf, useAccountApi } from '@/core/api'
import { useLatest } from '@/core/async/latest'
import type { HistoryPage, PlayEvent } from '../history'

export const HISTORY_FAILED = 'Ошибка загрузки данных'

export function useOwnHistory(fetchPage: (page: number, advanced: boolean, signal: AbortSignal) => Promise<HistoryPage> = defaultFetch) {
  const events = shallowRef<PlayEvent[]>([])
  const page = ref(0)
  const totalPages = ref(0)
  const loadingFirst = ref(false)
  const loadingMore = ref(false)
  const error = ref<string | null>(null)
  const latest = useLatest()
  let advanced = false

  async function load(pageNo: number) {
    const ticket = latest.start()
    const first = pageNo === 1
    loadingFirst.value = first
    loadingMore.value = !first
    error.value = null
    try {
      const answer = await fetchPage(pageNo, advanced, ticket.signal)
      if (!ticket.isCurrent()) return
      const results = Array.isArray(answer?.results) ? answer.results : []
      events.value = first ? results : [...events.value, ...results]
      page.value = Number(answer?.page ?? pageNo)
      totalPages.value = Number(answer?.total_pages ?? page.value)
    } catch (caught) {
      if (!ticket.isCurrent()) return
      if (first) events.value = []
      error.value = caught instanceof Error && caught.message ? caught.message : HISTORY_FAILED
    } finally {
      if (ticket.isCurrent()) {
        loadingFirst.value = false
        loadingMore.value = false
      }
    }
  }

  return {
    events,
    page,
    totalPages,
    loadingFirst,
    loadingMore,
    error,
    setAdvanced(value: boolean) {
      advanced = value
      return load(1)
    },
    loadMore: () => load(page.value + 1),
  }
}

async function defaultFetch(page: number, advanced: boolean): Promise<HistoryPage> {
  const { data, error } = await useAccountApi<HistoryPage>(accountEndpoints.myGameHistory(page, advanced))
  // The service's own reason when it gave one; otherwise the fixed text.
  if (error.value) throw new Error(detailOf(error.value) ?? '')
  return data.value ?? {}
}
