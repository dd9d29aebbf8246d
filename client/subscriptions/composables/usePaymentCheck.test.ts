import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope } from 'vue'
import { AUTO_CHECKS, CHECK_EVERY_MS, usePaymentCheck, type CheckAnswer, type CheckView } from './usePaymentCheck'

// onBeforeUnmount outside a component only warns; the scope keeps the refs alive for the test.
function start(answers: () => Promise<CheckAnswer | null>) {
  const check = vi.fn(answers)
  const onSuccess = vi.fn()
  const scope = effectScope()
  const state = scope.run(() => usePaymentCheck(check, onSuccess))!
  return { check, onSuccess, ...state }
}

const advance = async (ms: number) => {
  await vi.advanceTimersByTimeAsync(ms)
}

describe('payment check', () => {
  beforeEach(() => {
    vi.useFakeTimers()
    vi.spyOn(console, 'warn').mockImplementation(() => {})
    vi.spyOn(console, 'error').mockImplementation(() => {})
  })
  afterEach(() => vi.useRealTimers())

  it('checks first after 20 s, five times while pending, then offers the button and stops', async () => {
    const s = start(async () => ({ Waiting: true }))
    await advance(CHECK_EVERY_MS - 1)
    expect(s.check).not.toHaveBeenCalled()
    await advance(1)
    expect(s.check).toHaveBeenCalledTimes(1)
    await advance(CHECK_EVERY_MS * (AUTO_CHECKS - 1))
    expect(s.check).toHaveBeenCalledTimes(AUTO_CHECKS)
    expect(s.view.value).toBe('waiting')
    await advance(CHECK_EVERY_MS)
    expect(s.view.value).toBe('manual')
    await advance(CHECK_EVERY_MS * 10)
    expect(s.check).toHaveBeenCalledTimes(AUTO_CHECKS)

    // Each press runs one more check; a pending answer leaves the button.
    await s.checkNow()
    expect(s.check).toHaveBeenCalledTimes(AUTO_CHECKS + 1)
    expect(s.view.value).toBe('manual')
  })

  type Answer = () => Promise<unknown>
  const cases: [string, Answer, CheckView][] = [
    ['a paid answer', async () => ({ Waiting: false, Success: true }), 'success'],
    ['a declined answer', async () => ({ Waiting: false, Success: false }), 'error'],
    ['an empty answer', async () => null, 'error'],
    ['an answer of another shape', async () => ({ status: 'ok' }), 'error'],
    ['a failed call', async () => Promise.reject(new Error('401')), 'error'],
  ]
  it.each(cases)('%s ends the waiting as %s', async (_name, answer, view) => {
    const s = start(answer as () => Promise<CheckAnswer | null>)
    await advance(CHECK_EVERY_MS)
    expect(s.view.value).toBe(view)
    expect(s.onSuccess).toHaveBeenCalledTimes(view === 'success' ? 1 : 0)
    await advance(CHECK_EVERY_MS * 3)
    expect(s.check).toHaveBeenCalledTimes(1)
  })

  it('a press after the checks ran out can still succeed', async () => {
    let paid = false
    const s = start(async (): Promise<CheckAnswer> => (paid ? { Success: true } : { Waiting: true }))
    await advance(CHECK_EVERY_MS * (AUTO_CHECKS + 1))
    expect(s.view.value).toBe('manual')
    paid = true
    await s.checkNow()
    expect(s.view.value).toBe('success')
    expect(s.onSuccess).toHaveBeenCalledTimes(1)
  })
})
