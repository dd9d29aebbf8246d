// Work that can wait starts only after the client has been quiet for a while.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { busyWhile, holdBusy, QUIET_MS, whenQuiet } from './busy'

const idleAtOnce = async () => undefined

/** Whether `promise` has settled after the timers have run for `ms`. */
async function settledAfter(promise: Promise<unknown>, ms: number): Promise<boolean> {
  let settled = false
  void promise.then(() => (settled = true))
  await vi.advanceTimersByTimeAsync(ms)
  return settled
}

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

describe('waiting for the client to be quiet', () => {
  it('waits while work holds the client and for the quiet moment after it', async () => {
    const release = holdBusy()
    const quiet = whenQuiet(QUIET_MS, idleAtOnce)
    expect(await settledAfter(quiet, 5 * QUIET_MS)).toBe(false)
    release()
    expect(await settledAfter(quiet, QUIET_MS - 10)).toBe(false)
    expect(await settledAfter(quiet, 20)).toBe(true)
  })

  it('starts the quiet moment again when new work comes in during it', async () => {
    holdBusy()()
    const quiet = whenQuiet(QUIET_MS, idleAtOnce)
    await vi.advanceTimersByTimeAsync(QUIET_MS - 100)
    const release = holdBusy()
    expect(await settledAfter(quiet, 200)).toBe(false)
    release()
    expect(await settledAfter(quiet, QUIET_MS - 10)).toBe(false)
    expect(await settledAfter(quiet, 20)).toBe(true)
  })

  it('counts every holder, and a release called twice only once', async () => {
    const first = holdBusy()
    const second = holdBusy()
    first()
    first()
    const quiet = whenQuiet(QUIET_MS, idleAtOnce)
    expect(await settledAfter(quiet, 3 * QUIET_MS)).toBe(false)
    second()
    expect(await settledAfter(quiet, QUIET_MS + 10)).toBe(true)
  })

  it('holds the client while a piece of work runs, however it ends', async () => {
    let fail!: (error: Error) => void
    const work = busyWhile(() => new Promise((_resolve, reject) => (fail = reject)))
    const quiet = whenQuiet(QUIET_MS, idleAtOnce)
    expect(await settledAfter(quiet, 3 * QUIET_MS)).toBe(false)
    fail(new Error('offline'))
    await expect(work).rejects.toThrow('offline')
    expect(await settledAfter(quiet, QUIET_MS + 10)).toBe(true)
  })

  it('then waits for the page to be idle as well', async () => {
    holdBusy()()
    const asked: Array<() => void> = []
    const quiet = whenQuiet(QUIET_MS, () => new Promise((resolve) => asked.push(resolve)))
    expect(await settledAfter(quiet, QUIET_MS + 10)).toBe(false)
    expect(asked).toHaveLength(1)
    asked[0]()
    expect(await settledAfter(quiet, 0)).toBe(true)
  })
})
