import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope, type EffectScope } from 'vue'
import type { SearchHit } from '../model/types'
import { panelContent, SEARCH_FAILED } from './panelMessage'
import { useGlobalSearch } from './useGlobalSearch'

interface Call {
  query: string
  signal: AbortSignal
  resolve: (hits: SearchHit[]) => void
  reject: (error: unknown) => void
}

const hit = (id: number, title = `Игра ${id}`): SearchHit => ({ type: 'game', id, url: `/games/${id}`, title })

let calls: Call[]
let scope: EffectScope
let focus: ReturnType<typeof vi.fn<(focused: boolean) => void>>

/** A search that behaves like fetch: it rejects with an AbortError once its signal aborts. */
function fakeSearch(query: string, signal: AbortSignal): Promise<SearchHit[]> {
  return new Promise((resolve, reject) => {
    calls.push({ query, signal, resolve, reject })
    signal.addEventListener('abort', () => reject(new DOMException('The operation was aborted.', 'AbortError')))
  })
}

function start() {
  return scope.run(() => useGlobalSearch({ search: fakeSearch, focus }))!
}

beforeEach(() => {
  vi.useFakeTimers()
  calls = []
  focus = vi.fn<(focused: boolean) => void>()
  scope = effectScope()
})

afterEach(() => {
  scope.stop()
  vi.useRealTimers()
  vi.restoreAllMocks()
})

describe('global search requests', () => {
  it('sends one request 300 ms after the last of three quick letters', () => {
    const s = start()
    s.setText('h')
    vi.advanceTimersByTime(100)
    s.setText('ha')
    expect(s.loading.value).toBe(true)
    vi.advanceTimersByTime(100)
    s.setText('har')
    vi.advanceTimersByTime(299)
    expect(calls).toHaveLength(0)
    vi.advanceTimersByTime(1)
    expect(calls.map((c) => c.query)).toEqual(['har'])
  })

  it('sends the trimmed text and nothing for one character or blanks', () => {
    const s = start()
    s.setText('  a  ')
    vi.advanceTimersByTime(1000)
    expect(calls).toHaveLength(0)
    expect(s.loading.value).toBe(false)
    s.setText('  ab  ')
    vi.advanceTimersByTime(300)
    expect(calls.map((c) => c.query)).toEqual(['ab'])
  })

  it('aborts the request in flight when the text changes, silently', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    const s = start()
    s.setText('har')
    vi.advanceTimersByTime(300)
    s.setText('harb')
    expect(calls[0].signal.aborted).toBe(true)
    await vi.runAllTimersAsync()
    expect(calls.map((c) => c.query)).toEqual(['har', 'harb'])
    calls[1].resolve([hit(2)])
    await vi.runAllTimersAsync()
    expect(s.hits.value).toEqual([hit(2)])
    expect([s.loading.value, s.error.value]).toEqual([false, null])
    expect(error).not.toHaveBeenCalled()
  })

  it('drops an answer to a replaced request even when it arrives after the newer one', async () => {
    // A service that answers whatever the signal says.
    const answers: ((hits: SearchHit[]) => void)[] = []
    const s = scope.run(() =>
      useGlobalSearch({ search: () => new Promise<SearchHit[]>((resolve) => answers.push(resolve)), focus }),
    )!
    s.setText('har')
    vi.advanceTimersByTime(300)
    s.setText('harb')
    vi.advanceTimersByTime(300)
    answers[1]([hit(2)])
    await vi.runAllTimersAsync()
    answers[0]([hit(1)])
    await vi.runAllTimersAsync()
    expect(s.hits.value).toEqual([hit(2)])
    expect(s.loading.value).toBe(false)
  })

  it('shows the fixed text on a failure until the text changes', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    const s = start()
    s.setText('har')
    vi.advanceTimersByTime(300)
    calls[0].reject(new Error('HTTP 500'))
    await vi.runAllTimersAsync()
    expect(error).toHaveBeenCalledWith('Global search error:', expect.any(Error))
    expect(s.error.value).toBe(SEARCH_FAILED)
    expect(s.content.value).toEqual({ kind: 'error', text: SEARCH_FAILED })
    expect(s.loading.value).toBe(false)
    s.setText('harb')
    expect(s.error.value).toBeNull()
  })

  it('empty text aborts the request in flight and empties the hits', async () => {
    const s = start()
    s.setText('har')
    vi.advanceTimersByTime(300)
    calls[0].resolve([hit(1)])
    await vi.runAllTimersAsync()
    s.setText('harb')
    vi.advanceTimersByTime(300)
    s.setText('')
    expect(calls[1].signal.aborted).toBe(true)
    expect(s.hits.value).toEqual([])
    expect(s.loading.value).toBe(false)
  })

  it('stops its timer and request when its owner goes away', () => {
    const s = start()
    s.setText('har')
    vi.advanceTimersByTime(300)
    s.setText('harb')
    scope.stop()
    vi.advanceTimersByTime(1000)
    expect(calls).toHaveLength(1)
    expect(calls[0].signal.aborted).toBe(true)
  })
})

describe('global search panel', () => {
  it('closes 150 ms after blur, unless the pointer is over the panel', () => {
    const s = start()
    s.onFocus()
    expect(s.open.value).toBe(true)
    s.pointerOverPanel.value = true
    s.onBlur()
    vi.advanceTimersByTime(200)
    expect(s.open.value).toBe(true)

    s.pointerOverPanel.value = false
    s.onBlur()
    vi.advanceTimersByTime(149)
    expect(s.open.value).toBe(true)
    vi.advanceTimersByTime(1)
    expect(s.open.value).toBe(false)
    expect(focus).toHaveBeenLastCalledWith(false)
  })

  it('closing aborts the search and keeps the text; clearing empties it and keeps the focus', () => {
    const s = start()
    s.onFocus()
    s.setText('har')
    vi.advanceTimersByTime(300)
    s.close()
    expect(calls[0].signal.aborted).toBe(true)
    expect([s.open.value, s.loading.value, s.text.value]).toEqual([false, false, 'har'])

    s.onFocus()
    s.setText('harb')
    s.clear()
    vi.advanceTimersByTime(1000)
    expect(calls).toHaveLength(1)
    expect([s.open.value, s.loading.value, s.text.value]).toEqual([true, false, ''])
    expect(focus).toHaveBeenLastCalledWith(true)
  })

  it('choosing a hit closes the panel and empties the box', () => {
    const s = start()
    s.onFocus()
    s.setText('har')
    s.choose()
    expect([s.open.value, s.text.value]).toEqual([false, ''])
  })

  it.each([
    ['', false, null, [], 'hint'],
    ['  ', true, null, [], 'loading'],
    ['a', false, null, [hit(1)], 'short'],
    [' a ', false, SEARCH_FAILED, [], 'short'],
    ['ab', true, SEARCH_FAILED, [hit(1)], 'loading'],
    ['ab', false, SEARCH_FAILED, [hit(1)], 'error'],
    ['ab', false, null, [hit(1)], 'hits'],
    ['ab', false, null, [], 'nothing'],
  ] as const)('text %j, loading %s, error %j, %j hits → %s', (text, loading, error, hits, kind) => {
    expect(panelContent(text, loading, error, [...hits]).kind).toBe(kind)
  })
})
