import { onBeforeUnmount, ref, watch } from 'vue'
import type { FrameQueue } from './frameQueues'

/**
 * A part of a card that is shown once nothing holds it back and its queue lets it in; once shown
 * it stays until `reset` (the card now shows another game). `shownAtOnce` skips the queue for a
 * card that is not held back when it is made.
 */
export function useQueuedPart(queue: FrameQueue, held: () => boolean, shownAtOnce = false) {
  const shown = ref(shownAtOnce && !held())
  let withdraw: (() => void) | null = null

  function ask() {
    if (shown.value || withdraw || held()) return
    withdraw = queue(() => {
      withdraw = null
      shown.value = true
    })
  }
  function cancel() {
    withdraw?.()
    withdraw = null
  }
  function reset() {
    cancel()
    shown.value = false
    ask()
  }

  // Held back again before its turn came: the turn goes to the next one waiting.
  watch(held, (isHeld) => (isHeld ? cancel() : ask()))
  onBeforeUnmount(cancel)
  ask()
  return { shown, reset }
}
