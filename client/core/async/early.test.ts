import { beforeEach, describe, expect, it, vi } from 'vitest'
import { freshStoreLayer } from '../../tests/support/pinia'
import { useAuthStore } from '@/core/stores/auth'
import { earlyAnswer } from './early'

beforeEach(() => {
  freshStoreLayer()
  useAuthStore().setToken('tok-1')
})

describe('an answer asked for early', () => {
  it('is handed over once, for its key, while fresh and in its session', async () => {
    const early = earlyAnswer<string>(10_000)
    const ask = vi.fn(async () => 'list')
    early.start('5', ask, 1_000)
    expect(early.take('6', 2_000)).toBeNull()

    early.start('5', ask, 1_000)
    expect(await early.take('5', 2_000)).toBe('list')
    expect(early.take('5', 2_000)).toBeNull()

    early.start('5', ask, 1_000)
    expect(early.take('5', 12_000)).toBeNull()

    early.start('5', ask, 1_000)
    useAuthStore().setToken('tok-2')
    expect(early.take('5', 2_000)).toBeNull()
    expect(ask).toHaveBeenCalledTimes(4)
  })

  it('leaves a failed answer for the page to show', async () => {
    const early = earlyAnswer<string>()
    early.start('5', () => Promise.reject(new Error('down')), 1_000)
    await expect(early.take('5', 1_500)).rejects.toThrow('down')
  })
})
