import 'fake-indexeddb/auto'
import { clear, createStore, keys, set } from 'idb-keyval'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { loadList, removeList, saveList } from './largeCache'

// The same database the cache uses, opened beside it, to see and spoil what it stored.
const raw = createStore('vantor-cache', 'lists')
const items = (n: number, tag = 'x') => Array.from({ length: n }, (_, i) => ({ id: i, tag, platforms: [{ title: 'Steam' }] }))

beforeEach(async () => {
  await clear(raw)
})
afterEach(() => vi.restoreAllMocks())

describe('large cache', () => {
  it('reads back a list saved in pieces only under its own stamp', async () => {
    const list = items(25)
    expect(await saveList('games', list, 'u7:1000', { pieceSize: 10 })).toBe(true)
    expect((await keys(raw)).sort()).toEqual(['games', 'games:0', 'games:1', 'games:2'])
    expect(await loadList('games', 'u7:1000')).toEqual(list)
    expect(await loadList('games', 'u8:1000')).toBeNull()
    expect(await loadList('other', 'u7:1000')).toBeNull()
  })

  it('drops the pieces of a longer list saved before', async () => {
    await saveList('games', items(25), 'a', { pieceSize: 10 })
    await saveList('games', items(5, 'y'), 'b', { pieceSize: 10 })
    expect((await keys(raw)).sort()).toEqual(['games', 'games:0'])
    expect(await loadList('games', 'b')).toEqual(items(5, 'y'))
  })

  it.each<[string, () => Promise<void>]>([
    ['a piece saved under another stamp', () => set('games:1', { stamp: 'other', items: items(10) }, raw)],
    ['a missing piece', () => set('games:1', undefined, raw)],
    ['fewer items than the list had', () => set('games:2', { stamp: 's', items: items(2) }, raw)],
    ['a manifest that is not one', () => set('games', 'garbage', raw)],
  ])('answers nothing for a half-written list: %s', async (_name, spoil) => {
    await saveList('games', items(25), 's', { pieceSize: 10 })
    await spoil()
    expect(await loadList('games', 's')).toBeNull()
  })

  it('lets a later save or a removal win over a save under way', async () => {
    const first = saveList('games', items(30), 'first', { pieceSize: 10 })
    const second = saveList('games', items(3, 'y'), 'second', { pieceSize: 10 })
    expect(await Promise.all([first, second])).toEqual([false, true])
    expect(await loadList('games', 'first')).toBeNull()
    expect(await loadList('games', 'second')).toEqual(items(3, 'y'))

    const third = saveList('games', items(30), 'third', { pieceSize: 10 })
    await removeList('games')
    expect(await third).toBe(false)
    expect(await loadList('games', 'third')).toBeNull()
    expect(await keys(raw)).toEqual([])
  })

  it('reports a failed write once in the log, however often it fails', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(() => {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError')
    })
    expect(await saveList('games', items(3), 's')).toBe(false)
    expect(await saveList('games', items(3), 's')).toBe(false)
    expect(warn).toHaveBeenCalledTimes(1)
    expect(String(warn.mock.calls[0][0])).toContain('"games"')
    expect(warn.mock.calls[0][1]).toMatchObject({ name: 'QuotaExceededError' })
  })
})
