import { computed, getCurrentScope, onScopeDispose, ref, shallowRef } from 'vue'
import { createLatest, isAbortFailure } from '@/core/async/latest'
import { searchEverything } from '../api/gameApi'
import type { SearchHit } from '../model/types'
import { panelContent, SEARCH_FAILED } from './panelMessage'

export const GLOBAL_MIN_LENGTH = 2
export const DEBOUNCE_MS = 300
export const CLOSE_DELAY_MS = 150

export interface GlobalSearchOptions {
  search?: (query: string, signal: AbortSignal) => Promise<SearchHit[]>
  /** Takes the focus from the box (on close) or gives it back (on clear). */
  focus?: (focused: boolean) => void
}

/**
 * The navigation bar's search box: waits 300 ms after the last change, keeps at most one request
 * in flight and drops any answer to a request that a newer one replaced.
 */
export function useGlobalSearch(options: GlobalSearchOptions = {}) {
  const search = options.search ?? searchEverything
  const focus = options.focus ?? (() => {})

  const text = ref('')
  const hits = shallowRef<SearchHit[]>([])
  const error = ref<string | null>(null)
  const loading = ref(false)
  const open = ref(false)
  const pointerOverPanel = ref(false)

  let debounce: ReturnType<typeof setTimeout> | null = null
  let closing: ReturnType<typeof setTimeout> | null = null
  const latest = createLatest()

  function cancelTimer() {
    if (debounce !== null) clearTimeout(debounce)
    debounce = null
  }

  function abortRequest() {
    latest.cancel()
  }

  async function run(query: string): Promise<void> {
    const ticket = latest.start()
    try {
      const found = await search(query, ticket.signal)
      if (!ticket.isCurrent()) return
      hits.value = found
    } catch (failure) {
      if (isAbortFailure(failure, ticket.signal) || !ticket.isCurrent()) return
      console.error('Global search error:', failure)
      error.value = SEARCH_FAILED
      hits.value = []
    }
    loading.value = false
  }

  function setText(value: string) {
    text.value = value
    cancelTimer()
    error.value = null
    // An answer to the text before this change is stale whatever it holds.
    abortRequest()
    const query = value.trim()
    if (query === '') {
      hits.value = []
      loading.value = false
      return
    }
    if (query.length < GLOBAL_MIN_LENGTH) {
      loading.value = false
      return
    }
    loading.value = true
    debounce = setTimeout(() => {
      debounce = null
      void run(query)
    }, DEBOUNCE_MS)
  }

  function reset() {
    cancelTimer()
    abortRequest()
    hits.value = []
    error.value = null
    loading.value = false
  }

  function cancelClosing() {
    if (closing !== null) clearTimeout(closing)
    closing = null
  }

  /** Closes the panel; the typed text stays. */
  function close() {
    cancelClosing()
    reset()
    open.value = false
    // The panel is gone, and with it whatever the pointer rested on.
    pointerOverPanel.value = false
    focus(false)
  }

  function clear() {
    reset()
    text.value = ''
    focus(true)
  }

  function onFocus() {
    cancelClosing()
    open.value = true
  }

  function onBlur() {
    cancelClosing()
    closing = setTimeout(() => {
      closing = null
      if (!pointerOverPanel.value) close()
    }, CLOSE_DELAY_MS)
  }

  /** A hit was chosen: the panel closes and the box empties. */
  function choose() {
    close()
    text.value = ''
  }

  const content = computed(() => panelContent(text.value, loading.value, error.value, hits.value))

  if (getCurrentScope()) {
    onScopeDispose(() => {
      cancelClosing()
      cancelTimer()
      abortRequest()
    })
  }

  return { text, hits, error, loading, open, pointerOverPanel, content, setText, close, clear, onFocus, onBlur, choose }
}
