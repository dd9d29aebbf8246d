// Forms that save as the user types: one save at a time, of the state as it was when the save
// started; an edit made meanwhile is saved after it. Nothing is saved before the record was read,
// and a failed save is kept visible with the edit still in the form, marked unsaved: it goes out
// with the next change, or by itself once the connection to the service is back.
import { getCurrentScope, onScopeDispose, ref, shallowRef, toValue, watch, type MaybeRefOrGetter } from 'vue'
import { onReconnected } from '../connection/connection'

export interface AutoSaveOptions<T> {
  /** The form's state; read (and copied) when a save starts. */
  source: () => T
  /** Sends one snapshot; a rejection is the failure shown to the user. */
  save: (snapshot: T) => Promise<unknown>
  /** False until the record was read successfully: edits before that are not saved. */
  ready: MaybeRefOrGetter<boolean>
  /** Quiet time after the last edit before a save starts. */
  delayMs?: number
  /** Shown in the console with a failure. */
  label?: string
}

function copyOf<T>(value: T): T {
  return value === undefined ? value : (JSON.parse(JSON.stringify(value)) as T)
}

export function useAutoSave<T>(options: AutoSaveOptions<T>) {
  const delayMs = options.delayMs ?? 1000
  const saving = ref(false)
  /** The failure of the last save, until a later save succeeds. */
  const error = shallowRef<unknown>(null)
  /** An edit that is not saved yet (waiting, queued behind a save, or failed). */
  const dirty = ref(false)

  // What the service holds as far as we know: a save is skipped when the form equals it.
  let savedKey: string | null = null
  let timer: ReturnType<typeof setTimeout> | null = null
  let queued = false
  let running: Promise<void> | null = null

  const keyOf = (value: T) => JSON.stringify(value) ?? ''
  const isReady = () => toValue(options.ready)

  function cancelTimer() {
    if (timer !== null) clearTimeout(timer)
    timer = null
  }

  /** Takes the form as it stands as what the service holds (after the record was read). */
  function markClean() {
    cancelTimer()
    queued = false
    savedKey = keyOf(options.source())
    dirty.value = false
  }

  async function saveOnce(): Promise<void> {
    const snapshot = copyOf(options.source())
    const key = keyOf(snapshot)
    if (key === savedKey) {
      dirty.value = false
      return
    }
    saving.value = true
    try {
      await options.save(snapshot)
      savedKey = key
      error.value = null
    } catch (failure) {
      console.error(`Auto-save failed${options.label ? ` (${options.label})` : ''}:`, failure)
      error.value = failure
    } finally {
      saving.value = false
    }
    // After a failure the edit stays in the form and goes with the next change.
    dirty.value = keyOf(options.source()) !== savedKey
  }

  function start(): Promise<void> {
    cancelTimer()
    if (!isReady()) return Promise.resolve()
    if (running) {
      // One save at a time: this edit goes out once the running save has answered.
      queued = true
      return running
    }
    running = (async () => {
      do {
        queued = false
        await saveOnce()
      } while (queued)
    })().finally(() => {
      running = null
    })
    return running
  }

  /** Saves now instead of after the quiet time (leaving the page, a "save" button). */
  function flush(): Promise<void> {
    return dirty.value ? start() : (running ?? Promise.resolve())
  }

  watch(
    () => isReady(),
    (now, before) => {
      if (now && !before) markClean()
    },
    { flush: 'sync', immediate: true },
  )

  watch(
    () => keyOf(options.source()),
    (key) => {
      if (!isReady()) return
      cancelTimer()
      dirty.value = key !== savedKey
      if (!dirty.value) return
      timer = setTimeout(() => {
        timer = null
        void start()
      }, delayMs)
    },
  )

  // An edit the service could not take is sent again when the service is back. It stays
  // subscribed past the form's end until that edit went out, so leaving the page loses nothing.
  let disposed = false
  const stopRetrying = onReconnected(() => {
    if (dirty.value && error.value !== null && isReady()) void start().then(afterRetry)
    else if (disposed) stopRetrying()
  })
  function afterRetry() {
    if (disposed && !dirty.value) stopRetrying()
  }

  if (getCurrentScope()) {
    onScopeDispose(() => {
      disposed = true
      // An edit still waiting for its quiet time is not lost when the form goes away.
      const pending = timer !== null
      cancelTimer()
      if (pending && isReady()) void start()
      if (!dirty.value && error.value === null) stopRetrying()
    })
  }

  return { saving, error, dirty, flush, markClean }
}
