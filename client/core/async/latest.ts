// Latest answer wins: a page that may send a request while an earlier one is still out asks each
// answer whether it still belongs to the newest request before it shows it.
import { getCurrentScope, onScopeDispose } from 'vue'

export interface LatestTicket {
  /** Aborted as soon as a newer request starts or the owner cancels. */
  readonly signal: AbortSignal
  /** True while no newer request has started and nothing cancelled this one. */
  isCurrent(): boolean
}

export interface Latest {
  /** Starts a request: every earlier ticket stops being current and its signal aborts. */
  start(): LatestTicket
  /** Makes the running request stale (a sign-out, a page that is left) without starting another. */
  cancel(): void
}

export function createLatest(): Latest {
  let current: AbortController | null = null

  function cancel() {
    current?.abort()
    current = null
  }

  function start(): LatestTicket {
    cancel()
    const mine = new AbortController()
    current = mine
    return { signal: mine.signal, isCurrent: () => current === mine }
  }

  return { start, cancel }
}

/** {@link createLatest} that cancels by itself when the component or scope that made it ends. */
export function useLatest(): Latest {
  const latest = createLatest()
  if (getCurrentScope()) onScopeDispose(latest.cancel)
  return latest
}

/** Whether a failure is only the abort of a request that a newer one replaced. */
export function isAbortFailure(error: unknown, signal?: AbortSignal): boolean {
  if (signal?.aborted) return true
  if (!(error instanceof Error)) return false
  if (error.name === 'AbortError') return true
  return (error.cause as { name?: string } | undefined)?.name === 'AbortError'
}

export interface SessionEpoch {
  /** Call when a request starts: the returned check says whether its answer still belongs here. */
  capture(): () => boolean
  /** A reset (sign-out): every answer still on its way belongs to the old session. */
  advance(): void
}

/**
 * For stores whose overlapping requests may all answer (the last to arrive wins) but whose answers
 * must not outlive a reset: an answer that arrives after a sign-out belongs to the old session.
 */
export function createSessionEpoch(): SessionEpoch {
  let epoch = 0
  return {
    capture() {
      const mine = epoch
      return () => mine === epoch
    },
    advance() {
      epoch++
    },
  }
}
