import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope, nextTick } from 'vue'
import { freshStoreLayer } from '../../tests/support/pinia'
import { startTestServer, useServiceBase, type TestServer } from '../../tests/support/testServer'
import { useAuthStore } from '../stores/auth'
import { useAdminList } from './useAdminList'

let server: TestServer

beforeAll(async () => {
  server = await startTestServer()
})
afterAll(() => server.close())
beforeEach(() => {
  server.reset()
  freshStoreLayer()
  useAuthStore().setToken('staff-token')
  useServiceBase(server.base)
})

function sentQuery(index: number): Record<string, string> {
  return Object.fromEntries(new URL(server.received[index].path, 'http://x').searchParams)
}

describe('useAdminList', () => {
  it.each([
    ['a bare array', [{ id: 1 }, { id: 2 }], 2],
    ['results and count', { results: [{ id: 1 }], count: 120 }, 120],
  ])('reads %s', async (_name, body, total) => {
    server.on('GET /api/admin/genres/', { status: 200, body })
    const scope = effectScope()
    const list = scope.run(() => useAdminList('genres/'))!
    await vi.waitFor(() => expect(list.loading.value).toBe(false))
    expect(list.total.value).toBe(total)
    expect(list.items.value).toHaveLength(Array.isArray(body) ? body.length : body.results.length)
    scope.stop()
  })

  it('pages, searches after a pause and filters from the first page', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] })
    vi.setSystemTime(1_700_000_000_000)
    server.on('GET /api/admin/users/', { status: 200, body: { results: [], count: 0 } })
    const scope = effectScope()
    const list = scope.run(() => useAdminList('users/', { pageSize: 25, immediate: false }))!
    try {
      await list.onPage({ first: 50, rows: 25 })
      expect(sentQuery(0)).toEqual({ page: '3', page_size: '25', _: '1700000000000' })
      expect(server.received[0].headers.authorization).toBe('Bearer staff-token')

      list.search.value = '  play'
      await nextTick()
      list.search.value = '  player  '
      await nextTick()
      await vi.advanceTimersByTimeAsync(349)
      expect(server.received).toHaveLength(1)
      await vi.advanceTimersByTimeAsync(1)
      vi.useRealTimers()
      await vi.waitFor(() => expect(server.received).toHaveLength(2))
      expect(sentQuery(1)).toMatchObject({ page: '1', search: 'player' })

      await list.onPage({ first: 25, rows: 25 })
      expect(sentQuery(2)).toMatchObject({ page: '2', search: 'player' })

      list.filters.value = { is_staff: true, country: '', plan: null }
      await vi.waitFor(() => expect(server.received).toHaveLength(4))
      expect(sentQuery(3)).toMatchObject({ page: '1', search: 'player', is_staff: 'true' })
      expect(sentQuery(3)).not.toHaveProperty('country')
      expect(sentQuery(3)).not.toHaveProperty('plan')
    } finally {
      vi.useRealTimers()
      scope.stop()
    }
  })
})
