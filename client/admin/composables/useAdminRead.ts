// One read of the admin root when a page opens: the answer, whether it is on its way and the
// failure. Every read carries the time in "_" so that no stored copy answers it; a reload drops
// an answer of an earlier read still on its way.
import { ref, shallowRef } from 'vue'
import { useAdminApi, withQuery, type ApiError } from '@/core/api'
import { useLatest } from '@/core/async/latest'

export function useAdminRead<T>(path: string) {
  const data = shallowRef<T | null>(null)
  const error = shallowRef<ApiError | null>(null)
  const loading = ref(true)
  const latest = useLatest()

  async function load() {
    const ticket = latest.start()
    loading.value = true
    const result = await useAdminApi<T>(withQuery(path, { _: Date.now() }))
    if (!ticket.isCurrent()) return
    error.value = result.error.value
    if (!result.error.value) data.value = result.data.value ?? null
    loading.value = false
  }

  void load()
  return { data, error, loading, reload: load }
}
