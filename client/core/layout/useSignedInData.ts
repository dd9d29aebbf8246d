import { onBeforeUnmount, watch } from 'vue'
import type { Area } from '../areas/area'
import { signedInWork } from '../areas/registry'
import { useAuthStore } from '../stores/auth'

/**
 * While signed in: what the areas show in the navigation bar (badges) loads once, and what they
 * poll is polled. Signing out empties it and stops the polls; so does the end of the bar.
 */
export function useSignedInData(areas?: readonly Area[]) {
  const auth = useAuthStore()
  const work = signedInWork(areas)
  let timers: Array<ReturnType<typeof setInterval>> = []

  function stop() {
    for (const timer of timers) clearInterval(timer)
    timers = []
  }

  function start() {
    stop()
    for (const item of work) void item.load?.()
    for (const item of work) {
      if (item.poll) timers.push(setInterval(() => void item.poll!.run(), item.poll.everyMs))
    }
  }

  watch(
    () => auth.isAuthenticated,
    (signedIn, before) => {
      if (signedIn) start()
      else {
        stop()
        // Nothing to empty before anyone signed in.
        if (before !== undefined) for (const item of work) item.reset?.()
      }
    },
    { immediate: true },
  )

  onBeforeUnmount(stop)

  return { isPolling: () => timers.length > 0 }
}
