import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { connection, onReconnected, reportDown, reportSessionOver, reportUp, resetConnection, retryDelay, retryNow, setConnectionCheck } from './connection'

// A check the test answers: `up` or `down` for the next one.
let next: 'up' | 'down' = 'down'
const check = vi.fn(async () => {
  if (next === 'up') reportUp()
  else reportDown('unreachable')
})

beforeEach(() => {
  vi.useFakeTimers()
  resetConnection()
  next = 'down'
  check.mockClear()
  setConnectionCheck(check)
})
afterEach(() => {
  setConnectionCheck(null)
  vi.useRealTimers()
})

describe('the connection watch', () => {
  it('waits 1 s, 2 s, then every 3 s between checks during an outage', () => {
    expect([1, 2, 3, 4, 10].map(retryDelay)).toEqual([1000, 2000, 3000, 3000, 3000])
  })

  it('checks again on its schedule until the service answers, then ends the outage once', async () => {
    const reloaded = vi.fn()
    const off = onReconnected(reloaded)
    reportDown('fault')
    expect(connection).toMatchObject({ online: false, outage: 'fault' })
    expect(connection.nextTryAt).toBe(Date.now() + 1000)

    await vi.advanceTimersByTimeAsync(1000)
    expect(check).toHaveBeenCalledTimes(1)
    expect(connection.nextTryAt).toBe(Date.now() + 2000)
    next = 'up'
    await vi.advanceTimersByTimeAsync(2000)
    expect(check).toHaveBeenCalledTimes(2)
    expect(connection).toMatchObject({ online: true, outage: null, nextTryAt: null })
    expect(reloaded).toHaveBeenCalledTimes(1)
    expect(localStorage.getItem('vantor_last_contact')).toBe(String(connection.lastContactAt))

    // Nothing more is scheduled, and a success while online reloads nothing.
    await vi.advanceTimersByTimeAsync(10_000)
    expect(check).toHaveBeenCalledTimes(2)
    reportUp()
    expect(reloaded).toHaveBeenCalledTimes(1)
    off()
  })

  it.each([
    ['the browser says the network is back', () => window.dispatchEvent(new Event('online'))],
    ['the user asks', () => void retryNow()],
  ])('checks at once when %s', async (_name, trigger) => {
    reportDown('unreachable')
    next = 'up'
    trigger()
    await vi.advanceTimersByTimeAsync(0)
    expect(check).toHaveBeenCalledTimes(1)
    expect(connection.online).toBe(true)
  })

  it('stops waiting when the session is over', async () => {
    reportDown('unreachable')
    reportSessionOver()
    await vi.advanceTimersByTimeAsync(10_000)
    expect(check).not.toHaveBeenCalled()
    expect(connection.online).toBe(true)
  })
})
