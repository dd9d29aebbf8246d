// An answer asked for as soon as the navigation to its page starts, so that the call is on its way
// while the page's code loads. The page takes it over once, while it is fresh and still belongs to
// the session it was asked in; otherwise it asks again.
import type { RouteLocationNormalized } from 'vue-router'
import { sessionCheck } from '@/core/stores/auth'

export interface EarlyAnswer<T> {
  /** Asks now for `key`, replacing an earlier answer; a failure is the page's to show once taken. */
  start(key: string, ask: () => Promise<T>, now?: number): Promise<T>
  /** The answer asked for early for `key`, once; null when there is none to use. */
  take(key: string, now?: number): Promise<T> | null
}

// What early answers came back with, once they did: read by `arrived`.
const outcomes = new WeakMap<Promise<unknown>, { value: unknown }>()

/**
 * The value of an early answer that has already come back, or undefined while it is on its way
 * (or when it failed). A page that finds its answer in builds its first screen with it at once,
 * instead of drawing its loading state first and the whole screen again a moment later.
 */
export function arrived<T>(answer: Promise<T> | null): { value: T } | undefined {
  return answer ? (outcomes.get(answer) as { value: T } | undefined) : undefined
}

export function earlyAnswer<T>(freshMs = 10_000): EarlyAnswer<T> {
  let early: { key: string; at: number; sameSession: () => boolean; answer: Promise<T> } | null = null
  return {
    start(key, ask, now = Date.now()) {
      const answer = ask()
      answer.then(
        (value) => void outcomes.set(answer, { value }),
        () => undefined,
      )
      early = { key, at: now, sameSession: sessionCheck(), answer }
      return answer
    },
    take(key, now = Date.now()) {
      const taken = early
      early = null
      if (!taken || taken.key !== key || now - taken.at > freshMs || !taken.sameSession()) return null
      return taken.answer
    },
  }
}

/**
 * The `id` of the page a navigation arrives at, or null when there is none or the navigation only
 * moves inside the same page (a new tab or platform), which keeps what it has.
 */
export function arrivingId(to: RouteLocationNormalized, from: RouteLocationNormalized): string | null {
  const id = typeof to.params.id === 'string' ? to.params.id : null
  return id && !(from.name === to.name && from.params.id === id) ? id : null
}
