import { describe, expect, it } from 'vitest'
import { effectScope } from 'vue'
import type { HistoryPage } from '../history'
import { HISTORY_FAILED, useOwnHistory } from './useOwnHistory'

function deferred() {
  let resolve!: (v: HistoryPage) => void
  let reject!: (e: unknown) => void
  const promise = new Promise<HistoryPage>((res, rej) => ((resolve = res), (reject = rej)))
  return { promise, resolve, reject }
}
const page = (titles: string[], p: number, total: number): HistoryPage => ({
  results: titles.map((t) => ({ game_title: t, event_type: 'game_finished' })),
  page: p,
  total_pages: total,
})

describe('useOwnHistory', () => {
  it('appends further pages and replaces the list when the kind changes', async () => {
    const answers: Record<string, HistoryPage> = {
      '1/false': page(['a', 'b'], 1, 2),
      '2/false': page(['c'], 2, 2),
      '1/true': page(['z'], 1, 1),
    }
    const h = effectScope().run(() => useOwnHistory(async (p, adv) => answers[`${p}/${adv}`]))!
    await h.setAdvanced(false)
    await h.loadMore()
    expect(h.events.value.map((e) => e.game_title)).toEqual(['a', 'b', 'c'])
    expect([h.page.value, h.totalPages.value]).toEqual([2, 2])
    await h.setAdvanced(true)
    expect(h.events.value.map((e) => e.game_title)).toEqual(['z'])
  })

  it('keeps the newest answer when loads overlap', async () => {
    const slow = deferred()
    const fast = deferred()
    const queue = [slow, fast]
    const h = effectScope().run(() => useOwnHistory(() => queue.shift()!.promise))!
    const first = h.setAdvanced(false)
    const second = h.setAdvanced(true)
    fast.resolve(page(['new'], 1, 1))
    await second
    slow.resolve(page(['old'], 1, 1))
    await first
    expect(h.events.value.map((e) => e.game_title)).toEqual(['new'])
    expect(h.loadingFirst.value).toBe(false)
  })

  it.each([
    [new Error('нет сети'), 'нет сети'],
    [new Error(''), HISTORY_FAILED],
    ['строка', HISTORY_FAILED],
  ])('a failure reads %j', async (failure, text) => {
    const h = effectScope().run(() => useOwnHistory(async () => Promise.reject(failure)))!
    await h.setAdvanced(false)
    expect(h.error.value).toBe(text)
    expect(h.events.value).toEqual([])
  })
})
