// A paged list over the admin root: page numbers from the first row shown, debounced search, filters,
// and the cache-buster "_" that keeps intermediaries from answering from a stale copy.
import { getCurrentScope, onScopeDispose, ref, shallowRef, type Ref, type ShallowRef } from 'vue'
import { createLatest } from '../async/latest'
import type { ApiError } from './errors'
import { withQuery } from './http'
import { useAdminApi } from './useAdminApi'

export const SEARCH_DEBOUNCE_MS = 350
export const DEFAULT_ADMIN_PAGE_SIZE = 50

export interface AdminListOptions {
  pageSize?: number
  /** Fetch the first page as soon as the list is made (the default). */
  autoFetch?: boolean
}

export type FilterValue = string | number | boolean | null | undefined

export interface AdminList<T> {
  items: ShallowRef<T[]>
  totalRecords: Ref<number>
  /** Offset of the first row shown. */
  first: Ref<number>
  /** Page size. */
  rows: Ref<number>
  search: Ref<string>
  extraParams: Ref<Record<string, FilterValue>>
  loading: Ref<boolean>
  error: ShallowRef<ApiError | null>
  fetch: () => Promise<void>
  onPage: (event: { first: number; rows: number }) => Promise<void>
  /** Call on every input in the search field: the list reloads once typing pauses. */
  onSearchInput: () => void
  setFilter: (name: string, value: FilterValue) => Promise<void>
  /** Sets several filters with one fetch (a choice that switches one filter on and another off). */
  setFilters: (filters: Record<string, FilterValue>) => Promise<void>
  clearFilters: () => Promise<void>
}

function isListRecord(value: unknown): value is { results: unknown[]; count?: unknown } {
  return value !== null && typeof value === 'object' && Array.isArray((value as { results?: unknown }).results)
}

export function adminListQuery(
  first: number,
  rows: number,
  search: string,
  extraParams: Record<string, FilterValue>,
  now: number,
): Record<string, string | number> {
  const query: Record<string, string | number> = {
    page: Math.floor(first / rows) + 1,
    page_size: rows,
  }
  const term = search.trim()
  if (term) query.search = term
  for (const [name, value] of Object.entries(extraParams)) {
    if (value === null || value === undefined || value === '') continue
    query[name] = typeof value === 'boolean' ? String(value) : value
  }
  query._ = now
  return query
}

export function useAdminList<T = Record<string, unknown>>(endpoint: string, options: AdminListOptions = {}): AdminList<T> {
  const items = shallowRef<T[]>([])
  const totalRecords = ref(0)
  const first = ref(0)
  const rows = ref(options.pageSize ?? DEFAULT_ADMIN_PAGE_SIZE)
  const search = ref('')
  const extraParams = ref<Record<string, FilterValue>>({})
  const loading = ref(false)
  const error = shallowRef<ApiError | null>(null)
  const latest = createLatest()

  async function fetch() {
    const ticket = latest.start()
    loading.value = true
    try {
      const query = adminListQuery(first.value, rows.value, search.value, extraParams.value, Date.now())
      const result = await useAdminApi<unknown>(withQuery(endpoint, query))
      // A newer fetch started meanwhile: its answer is the one to show.
      if (!ticket.isCurrent()) return
      error.value = result.error.value
      if (result.error.value) return
      const body = result.data.value
      if (Array.isArray(body)) {
        items.value = body as T[]
        totalRecords.value = body.length
      } else if (isListRecord(body)) {
        items.value = body.results as T[]
        totalRecords.value = typeof body.count === 'number' ? body.count : body.results.length
      } else {
        items.value = []
        totalRecords.value = 0
      }
    } catch (caught) {
      console.error(`Admin list fetch error (${endpoint}):`, caught)
    } finally {
      if (ticket.isCurrent()) loading.value = false
    }
  }

  async function onPage(event: { first: number; rows: number }) {
    first.value = event.first
    rows.value = event.rows
    await fetch()
  }

  let debounce: ReturnType<typeof setTimeout> | undefined
  function onSearchInput() {
    clearTimeout(debounce)
    debounce = setTimeout(() => {
      first.value = 0
      void fetch()
    }, SEARCH_DEBOUNCE_MS)
  }

  async function setFilters(filters: Record<string, FilterValue>) {
    extraParams.value = { ...extraParams.value, ...filters }
    first.value = 0
    await fetch()
  }

  const setFilter = (name: string, value: FilterValue) => setFilters({ [name]: value })

  async function clearFilters() {
    extraParams.value = {}
    first.value = 0
    await fetch()
  }

  if (getCurrentScope()) {
    onScopeDispose(() => {
      clearTimeout(debounce)
      latest.cancel()
    })
  }

  if (options.autoFetch ?? true) void fetch()

  return { items, totalRecords, first, rows, search, extraParams, loading, error, fetch, onPage, onSearchInput, setFilter, setFilters, clearFilters }
}
