import { flushPromises } from '@vue/test-utils'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { freshStoreLayer } from '../../tests/support/pinia'
import { withTestServer } from '../../tests/support/testServer'
import { useWaitLists } from './useWaitLists'

const server = withTestServer()

describe('useWaitLists', () => {
  beforeEach(() => void freshStoreLayer())

  it('sends one request for a double press and takes the answer for that project', async () => {
    server.on('GET /api/ecosystem/waits/', { status: 200, body: { radio: { mine: false, count: 4 } } })
    server.on('POST /api/ecosystem/waits/radio/', { status: 200, body: { mine: true, count: 5 }, delayMs: 50 })
    const lists = useWaitLists()
    await lists.load()
    const first = lists.toggle('radio')
    expect(lists.pending.radio).toBe(true)
    await lists.toggle('radio')
    await first
    expect(server.received.filter((r) => r.method === 'POST')).toHaveLength(1)
    expect(lists.waits.radio).toEqual({ mine: true, count: 5 })
    expect(lists.pending.radio).toBeUndefined()
  })

  it('leaves with DELETE when the visitor already waits', async () => {
    server.on('GET /api/ecosystem/waits/', { status: 200, body: { lab: { mine: true, count: 1 } } })
    server.on('DELETE /api/ecosystem/waits/lab/', { status: 200, body: { mine: false, count: 0 } })
    const lists = useWaitLists()
    await lists.load()
    await lists.toggle('lab')
    expect(server.received.map((r) => `${r.method} ${r.path}`)).toContain('DELETE /api/ecosystem/waits/lab/')
    expect(lists.waits.lab).toEqual({ mine: false, count: 0 })
  })

  it('keeps what it showed when a call fails, and the button is free again', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    server.on('GET /api/ecosystem/waits/', { status: 500, body: { detail: 'сбой' } })
    server.on('POST /api/ecosystem/waits/arena/', { status: 500, body: { detail: 'сбой' } })
    const lists = useWaitLists()
    await lists.load()
    expect(lists.waits).toEqual({})
    await lists.toggle('arena')
    expect(lists.waits).toEqual({})
    expect(lists.pending.arena).toBeUndefined()
  })

  it('does not let a slow first load undo a toggle that answered before it', async () => {
    server.on('GET /api/ecosystem/waits/', { status: 200, body: { wiki: { mine: false, count: 2 } }, delayMs: 80 })
    server.on('POST /api/ecosystem/waits/wiki/', { status: 200, body: { mine: true, count: 3 } })
    const lists = useWaitLists()
    const loading = lists.load()
    await lists.toggle('wiki')
    await loading
    await flushPromises()
    expect(lists.waits.wiki).toEqual({ mine: true, count: 3 })
  })

  it('sends cookies along, so that an anonymous visitor is known', async () => {
    server.on('GET /api/ecosystem/waits/', { status: 200, body: {} })
    const seen = vi.spyOn(globalThis, 'fetch')
    await useWaitLists().load()
    expect(seen.mock.calls[0][1]?.credentials).toBe('include')
    seen.mockRestore()
  })
})
