import { beforeEach, describe, expect, it, vi } from 'vitest'
import { freshStoreLayer } from '../../tests/support/pinia'
import { useAuthStore } from '@/core/stores/auth'
import { arrived, earlyAnswer } from './early'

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

  it('can be read at once once it has come back, and not before or after a failure', async () => {
    const early = earlyAnswer<string>()
    let answer!: (value: string) => void
    const ok = early.start('5', () => new Promise<string>((resolve) => (answer = resolve)), 1_000)
    expect(arrived(ok)).toBeUndefined()
    answer('list')
    await ok
    expect(arrived(ok)).toEqual({ value: 'list' })

    const failed = early.start('6', () => Promise.reject(new Error('down')), 1_000)
    await failed.catch(() => undefined)
    expect(arrived(failed)).toBeUndefined()
  })
})
