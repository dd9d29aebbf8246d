import { beforeEach, describe, expect, it, vi } from 'vitest'
import type { chatApiRequest } from '@/core/api'
import { useAuthStore } from '@/core/stores/auth'
import { freshStoreLayer } from '../../tests/support/pinia'
import { prefetchThread, takePrefetchedThread } from './threadPrefetch'

const request = vi.fn(async (path: string) => ({ ok: true, status: 200, data: { path } })) as unknown as typeof chatApiRequest

beforeEach(() => {
  freshStoreLayer()
  useAuthStore().setToken('tok-1')
  takePrefetchedThread('')
})

describe('a conversation asked for early', () => {
  it('asks for the thread and its newest page together and hands them over once, for that thread only', async () => {
    prefetchThread('7', request, 1_000)
    const answers = await takePrefetchedThread(7, 1_500)
    expect(answers?.map((a) => (a.data as { path: string }).path)).toEqual(['threads/7/', 'threads/7/messages/?limit=50&offset=0'])
    expect(takePrefetchedThread(7, 1_500)).toBeNull()

    prefetchThread('7', request, 1_000)
    expect(takePrefetchedThread(8, 1_500)).toBeNull()
  })

  it.each([
    ['stale', 20_000, 'tok-1'],
    ['from another session', 1_500, 'tok-2'],
  ])('is not used when %s', (_name, at, token) => {
    prefetchThread('7', request, 1_000)
    useAuthStore().setToken(token)
    expect(takePrefetchedThread(7, at)).toBeNull()
  })
})
