// The player's conversations and their unread counts. Filled once on sign-in (the navigation bar),
// again on every visit of the conversation list, and emptied on sign-out.
import { defineStore } from 'pinia'
import { computed, ref } from 'vue'
import { chatApiRequest, chatEndpoints } from '@/core/api'
import { createSessionEpoch } from '@/core/async/latest'
import { registerUserBoundStore } from '@/core/stores/session'

/** A conversation as the service sends it; the conversation pages read more of it. */
export interface ChatThread {
  id: number | string
  thread_type?: string
  name?: string
  unread_count?: unknown
  [field: string]: unknown
}

/** An unread count as a number: numeric text counts, anything else is 0. */
export function unreadOf(thread: ChatThread): number {
  const raw = thread.unread_count
  const n = typeof raw === 'number' ? raw : typeof raw === 'string' && raw.trim() !== '' ? Number(raw) : NaN
  return Number.isFinite(n) ? n : 0
}

export const useChatStore = defineStore('chat', () => {
  const threads = ref<ChatThread[]>([])
  const loading = ref(false)
  const error = ref<string | null>(null)
  const initialized = ref(false)
  const lastFetchedAt = ref<number | null>(null)
  // Advanced by reset: an answer that arrives after a sign-out belongs to the old session.
  const session = createSessionEpoch()

  const totalUnread = computed(() => threads.value.reduce((sum, thread) => sum + unreadOf(thread), 0))

  function setThreads(list: unknown) {
    threads.value = Array.isArray(list) ? [...(list as ChatThread[])] : []
    initialized.value = true
    error.value = null
  }

  /** Puts a new thread first, or overlays a known one (ids compared as text) with the given fields. */
  function upsertThread(thread: Partial<ChatThread> | null | undefined) {
    if (!thread || thread.id === undefined || thread.id === null) return
    const at = threads.value.findIndex((t) => String(t.id) === String(thread.id))
    if (at < 0) threads.value = [thread as ChatThread, ...threads.value]
    else threads.value.splice(at, 1, { ...threads.value[at], ...thread } as ChatThread)
  }

  function updateThreadUnread(threadId: unknown, count: unknown) {
    const thread = threads.value.find((t) => String(t.id) === String(threadId))
    if (!thread) return
    const value = typeof count === 'number' && Number.isFinite(count) ? count : 0
    if (thread.unread_count !== value) thread.unread_count = value
  }

  async function fetchThreads(force = false): Promise<void> {
    // A load that starts while another runs is dropped, not queued.
    if (loading.value) return
    if (initialized.value && !force) return
    loading.value = true
    error.value = null
    const stillOurs = session.capture()
    try {
      const answer = await chatApiRequest<ChatThread[] & { error?: string }>(chatEndpoints.threads)
      if (!stillOurs()) return
      if (answer.ok) {
        setThreads(answer.data)
        lastFetchedAt.value = Date.now()
      } else {
        error.value = answer.data?.error || 'Не удалось загрузить беседы'
        initialized.value = false
      }
    } catch (caught) {
      console.error('ChatStore fetchThreads error:', caught)
      if (!stillOurs()) return
      error.value = (caught instanceof Error && caught.message) || 'Ошибка при загрузке бесед'
      initialized.value = false
    } finally {
      if (stillOurs()) loading.value = false
    }
  }

  function reset() {
    session.advance()
    threads.value = []
    loading.value = false
    error.value = null
    initialized.value = false
    lastFetchedAt.value = null
  }

  return { threads, loading, error, initialized, lastFetchedAt, totalUnread, setThreads, upsertThread, updateThreadUnread, fetchThreads, reset }
})

registerUserBoundStore('chat', () => useChatStore().reset())
