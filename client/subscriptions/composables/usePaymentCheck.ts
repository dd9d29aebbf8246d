// The confirmation page's waiting: a check every 20 s, five in all, then the user's own button.
// A pending answer keeps waiting; a paid one ends in success; anything else ends in the error view.
import { onBeforeUnmount, ref } from 'vue'

export const CHECK_EVERY_MS = 20_000
export const AUTO_CHECKS = 5

/** `waiting` with the spinner, `manual` with the "I paid" button, then one of the outcomes. */
export type CheckView = 'waiting' | 'manual' | 'success' | 'error'

export interface CheckAnswer {
  Waiting?: unknown
  Success?: unknown
}

export function usePaymentCheck(check: () => Promise<CheckAnswer | null>, onSuccess?: () => void) {
  const view = ref<CheckView>('waiting')
  const checking = ref(false)
  let ticks = 0
  let timer: ReturnType<typeof setInterval> | null = setInterval(tick, CHECK_EVERY_MS)

  function stop() {
    if (timer !== null) clearInterval(timer)
    timer = null
  }

  function settle(outcome: 'success' | 'error') {
    stop()
    view.value = outcome
    if (outcome === 'success') onSuccess?.()
  }

  async function runCheck() {
    checking.value = true
    try {
      const answer = await check()
      if (view.value === 'success' || view.value === 'error') return
      if (answer?.Waiting === true) return
      settle(answer?.Success === true ? 'success' : 'error')
    } catch (error) {
      console.error('Ошибка при проверке платежа:', error)
      if (view.value !== 'success') settle('error')
    } finally {
      checking.value = false
    }
  }

  function tick() {
    ticks += 1
    if (ticks > AUTO_CHECKS) {
      stop()
      if (view.value === 'waiting') view.value = 'manual'
      return
    }
    void runCheck()
  }

  onBeforeUnmount(stop)

  return { view, checking, checkNow: runCheck }
}
