// One player's page: four reads started together, each card's data set once its own read
// succeeds. Opening another player (the referrer's link) drops the answers still on their way.
import { shallowRef, watch, type Ref } from 'vue'
import { useAdminApi, withQuery, type ApiError } from '@/core/api'
import { useLatest } from '@/core/async/latest'
import type { AdminUserRecord, UserGameRow, UserMoney, UserTimeline } from '../types'

export const USER_GAMES_PAGE = 50

export function useAdminUser(id: Ref<string>) {
  const record = shallowRef<AdminUserRecord | null>(null)
  const recordError = shallowRef<ApiError | null>(null)
  const games = shallowRef<{ count: number; results: UserGameRow[] } | null>(null)
  const timeline = shallowRef<UserTimeline | null>(null)
  const money = shallowRef<UserMoney | null>(null)
  const loading = shallowRef(false)
  const latest = useLatest()

  async function load() {
    const ticket = latest.start()
    const base = `users/${encodeURIComponent(id.value)}/`
    const now = Date.now()
    record.value = games.value = timeline.value = money.value = null
    recordError.value = null
    loading.value = true
    const read = async <T>(path: string, query: Record<string, string | number>, apply: (value: T) => void, onError?: (e: ApiError) => void) => {
      const result = await useAdminApi<T>(withQuery(path, { ...query, _: now }))
      if (!ticket.isCurrent()) return
      if (result.error.value) onError?.(result.error.value)
      else if (result.data.value) apply(result.data.value)
    }
    await Promise.all([
      read<AdminUserRecord>(base, {}, (v) => (record.value = v), (e) => (recordError.value = e)),
      read<{ count: number; results: UserGameRow[] }>(`${base}games/`, { page_size: USER_GAMES_PAGE }, (v) => (games.value = v)),
      read<UserTimeline>(`${base}timeline/`, {}, (v) => (timeline.value = v)),
      read<UserMoney>(`${base}payments/`, {}, (v) => (money.value = v)),
    ])
    if (ticket.isCurrent()) loading.value = false
  }

  watch(id, () => void load(), { immediate: true })
  return { record, recordError, games, timeline, money, loading, reload: load }
}
