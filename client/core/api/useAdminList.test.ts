import { beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope } from 'vue'
import { freshStoreLayer } from '../../tests/support/pinia'
import { withTestServer } from '../../tests/support/testServer'
import { useAuthStore } from '../stores/auth'
import { useAdminList } from './useAdminList'

const server = withTestServer()

beforeEach(() => {
  freshStoreLayer()
  useAuthStore().setToken('staff-token')
})

function sentQuery(index: number): Record<string, string> {
  return Object.fromEntries(new URL(server.received[index].path, 'http://x').searchParams)
}

function inScope<T>(make: () => T): { list: T; stop: () => void } {
  const scope = effectScope()
  const list = scope.run(make)!
  return { list, stop: () => scope.stop() }
}

describe('useAdminList', () => {
  it.each([
    ['a bare array', [{ id: 1 }, { id: 2 }], 2],
    ['results and count', { results: [{ id: 1 }], count: 120 }, 120],
    ['results without count', { results: [{ id: 1 }, { id: 2 }, { id: 3 }] }, 3],
  ])('reads %s, fetching at once by default with 50 rows', async (_name, body, total) => {
    server.on('GET /api/admin/genres/', { status: 200, body })
    const { list, stop } = inScope(() => useAdminList('genres/'))
    await vi.waitFor(() => expect(list.loading.value).toBe(false))
    expect(list.totalRecords.value).toBe(total)
    expect(list.items.value).toHaveLength(Array.isArray(body) ? body.length : body.results.length)
    expect(sentQuery(0)).toMatchObject({ page: '1', page_size: '50' })
    stop()
  })

  it('pages, searches once typing pauses, and filters from the first page', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] })
    vi.setSystemTime(1_700_000_000_000)
    server.on('GET /api/admin/users/', { status: 200, body: { results: [], count: 0 } })
    const { list, stop } = inScope(() => useAdminList('users/', { pageSize: 25, autoFetch: false }))
    try {
      expect(server.received).toHaveLength(0)
      await list.onPage({ first: 50, rows: 25 })
      expect(sentQuery(0)).toEqual({ page: '3', page_size: '25', _: '1700000000000' })
      expect(server.received[0].headers.authorization).toBe('Bearer staff-token')

      list.search.value = '  play'
      list.onSearchInput()
      list.search.value = '  player  '
      list.onSearchInput()
      await vi.advanceTimersByTimeAsync(349)
      expect(server.received).toHaveLength(1)
      await vi.advanceTimersByTimeAsync(1)
      vi.useRealTimers()
      await vi.waitFor(() => expect(server.received).toHaveLength(2))
      expect(sentQuery(1)).toMatchObject({ page: '1', search: 'player' })
      expect(list.first.value).toBe(0)

      await list.onPage({ first: 25, rows: 25 })
      expect(sentQuery(2)).toMatchObject({ page: '2', search: 'player' })

      await list.setFilter('is_staff', true)
      await list.setFilter('country', '')
      expect(sentQuery(4)).toMatchObject({ page: '1', search: 'player', is_staff: 'true' })
      expect(sentQuery(4)).not.toHaveProperty('country')

      await list.onPage({ first: 50, rows: 25 })
      await list.setFilters({ only_users: '', only_anon: 'true' })
      expect(sentQuery(6)).toMatchObject({ page: '1', is_staff: 'true', only_anon: 'true' })
      expect(sentQuery(6)).not.toHaveProperty('only_users')

      await list.clearFilters()
      expect(sentQuery(7)).not.toHaveProperty('is_staff')
      expect(list.extraParams.value).toEqual({})
    } finally {
      vi.useRealTimers()
      stop()
    }
  })

  it('shows only the answer to the latest fetch, and keeps the rows when a fetch fails', async () => {
    let calls = 0
    server.on('GET /api/admin/games/', () => {
      calls++
      return calls === 1
        ? { status: 200, body: { results: [{ id: 'stale' }], count: 1 }, delayMs: 150 }
        : calls === 2
          ? { status: 200, body: { results: [{ id: 'fresh' }], count: 1 } }
          : { status: 500, body: { detail: 'Сбой' } }
    })
    const { list, stop } = inScope(() => useAdminList<{ id: string }>('games/', { autoFetch: false }))
    const slow = list.fetch()
    await vi.waitFor(() => expect(server.received).toHaveLength(1))
    await list.fetch()
    await slow
    expect(list.items.value.map((r) => r.id)).toEqual(['fresh'])
    expect(list.loading.value).toBe(false)

    vi.spyOn(console, 'error').mockImplementation(() => {})
    await list.fetch()
    expect(list.error.value?.status).toBe(500)
    expect(list.items.value.map((r) => r.id)).toEqual(['fresh'])
    stop()
  })
})
