// The one way out of a session. Sign-out from any menu, a 401 seen by the account or admin
// helpers and a failed verification in the guard all end here, so that nothing loaded for one user
// is ever shown to the next. Stores and timers bound to the signed-in user register themselves.
import { useAuthStore } from './auth'
import { useUserStore } from './user'

type Reset = () => void

const storeResets = new Map<string, Reset>()
const sessionListeners = new Set<Reset>()

/**
 * Registers how a user-bound store is reset at the end of a session. Call it at the top level of the
 * store's module; a later registration under the same id replaces the earlier one (hot reload).
 */
export function registerUserBoundStore(id: string, reset: Reset): void {
  storeResets.set(id, reset)
}

/** Runs `stop` when the session ends (user-bound timers, sockets); returns the unsubscribe. */
export function onSessionEnd(stop: Reset): () => void {
  sessionListeners.add(stop)
  return () => sessionListeners.delete(stop)
}

registerUserBoundStore('auth', () => useAuthStore().logout())
registerUserBoundStore('user', () => useUserStore().$reset())

function runQuietly(what: string, fn: Reset): void {
  try {
    fn()
  } catch (error) {
    // One broken reset must not keep the others from running.
    console.error(`Failed to reset ${what} at the end of the session`, error)
  }
}

/** Resets every user-bound store and stops every user-bound timer. Safe to run repeatedly. */
export function endSession(): void {
  for (const [id, reset] of storeResets) runQuietly(`store "${id}"`, reset)
  for (const stop of [...sessionListeners]) runQuietly('a session listener', stop)
}
