// A paged list over the admin root: page numbers from the first row shown, debounced search, filters,
// and the cache-buster "_" that keeps intermediaries from answering from a stale copy.
import { onScopeDispose, ref, shallowRef, watch, getCurrentScope, type Ref, type ShallowRef } from 'vue'
import type { ApiError } from './errors'
import { withQuery } from './http'
import { useAdminApi } from './useAdminApi'

export const SEARCH_DEBOUNCE_MS = 350

export interface AdminListOptions {
  pageSize?: number
  immediate?: boolean
}

export type FilterValue = string | number | boolean | null | undefined

export interface AdminList<T> {
  items: ShallowRef<T[]>
  total: Ref<number>
  loading: Ref<boolean>
  error: ShallowRef<ApiError | null>
  first: Ref<number>
  pageSize: Ref<number>
  search: Ref<string>
  filters: Ref<Record<string, FilterValue>>
  load: () => Promise<void>
  onPage: (event: { first: number; rows: number }) => Promise<void>
  clearFilters: () => void
}

function isListRecord(value: unknown): value is { results: unknown[]; count?: unknown } {
  return value !== null && typeof value === 'object' && Array.isArray((value as { results?: unknown }).results)
}

export function adminListQuery(
  first: number,
  pageSize: number,
  search: string,
  filters: Record<string, FilterValue>,
  now: number,
): Record<string, string | number> {
  const query: Record<string, string | number> = {
    page: Math.floor(first / pageSize) + 1,
    page_size: pageSize,
  }
  const term = search.trim()
  if (term) query.search = term
  for (const [name, value] of Object.entries(filters)) {
    if (value === null || value === undefined || value === '') continue
    query[name] = typeof value === 'boolean' ? String(value) : value
  }
  query._ = now
  return query
}

export function useAdminList<T = Record<string, unknown>>(endpoint: string, options: AdminListOptions = {}): AdminList<T> {
  const items = shallowRef<T[]>([])
  const total = ref(0)
  const loading = ref(false)
  const error = shallowRef<ApiError | null>(null)
  const first = ref(0)
  const pageSize = ref(options.pageSize ?? 50)
  const search = ref('')
  const filters = ref<Record<string, FilterValue>>({})
  let generation = 0

  async function load() {
    const mine = ++generation
    loading.value = true
    const query = adminListQuery(first.value, pageSize.value, search.value, filters.value, Date.now())
    const result = await useAdminApi<unknown>(withQuery(endpoint, query))
    // A newer load started meanwhile: its answer is the one to show.
    if (mine !== generation) return
    error.value = result.error.value
    const body = result.data.value
    if (!result.error.value) {
      if (Array.isArray(body)) {
        items.value = body as T[]
        total.value = body.length
      } else if (isListRecord(body)) {
        items.value = body.results as T[]
        total.value = typeof body.count === 'number' ? body.count : body.results.length
      } else {
        items.value = []
        total.value = 0
      }
    }
    loading.value = false
  }

  async function onPage(event: { first: number; rows: number }) {
    first.value = event.first
    pageSize.value = event.rows
    await load()
  }

  let debounce: ReturnType<typeof setTimeout> | undefined
  watch(search, () => {
    clearTimeout(debounce)
    debounce = setTimeout(() => {
      first.value = 0
      void load()
    }, SEARCH_DEBOUNCE_MS)
  })
  watch(
    filters,
    () => {
      first.value = 0
      void load()
    },
    { deep: true },
  )
  if (getCurrentScope()) onScopeDispose(() => clearTimeout(debounce))

  function clearFilters() {
    // A new record, so the filter watcher reloads from the first page even when none was set.
    filters.value = {}
  }

  if (options.immediate ?? true) void load()

  return { items, total, loading, error, first, pageSize, search, filters, load, onPage, clearFilters }
}
