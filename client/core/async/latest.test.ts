import { describe, expect, it } from 'vitest'
import { effectScope } from 'vue'
import { createLatest, createSessionEpoch, isAbortFailure, useLatest } from './latest'

/** An answer the test releases by hand, out of order when it likes. */
function deferred<T>() {
  let resolve!: (value: T) => void
  const promise = new Promise<T>((r) => (resolve = r))
  return { promise, resolve }
}

describe('latest answer wins', () => {
  it('lets only the newest of overlapping requests show its answer, whatever order they answer in', async () => {
    const latest = createLatest()
    const shown: string[] = []
    const answers = [deferred<string>(), deferred<string>(), deferred<string>()]
    const runs = answers.map(async (answer) => {
      const ticket = latest.start()
      const value = await answer.promise
      if (ticket.isCurrent()) shown.push(value)
    })
    answers[2].resolve('third')
    answers[0].resolve('first')
    answers[1].resolve('second')
    await Promise.all(runs)
    expect(shown).toEqual(['third'])
  })

  it('aborts the signal of the request it replaces, and of the last one on cancel', () => {
    const latest = createLatest()
    const first = latest.start()
    const second = latest.start()
    expect(first.signal.aborted).toBe(true)
    expect(first.isCurrent()).toBe(false)
    expect(second.signal.aborted).toBe(false)
    latest.cancel()
    expect(second.signal.aborted).toBe(true)
    expect(second.isCurrent()).toBe(false)
  })

  it('cancels by itself when its scope ends', () => {
    const scope = effectScope()
    const ticket = scope.run(() => useLatest().start())!
    scope.stop()
    expect(ticket.signal.aborted).toBe(true)
  })

  it.each<[string, unknown, boolean]>([
    ['an AbortError', new DOMException('stop', 'AbortError'), true],
    ['an error caused by an abort', new Error('GET x', { cause: new DOMException('stop', 'AbortError') }), true],
    ['an ordinary failure', new Error('500'), false],
    ['a value that is no error', 'oops', false],
  ])('tells %s apart', (_name, error, expected) => {
    expect(isAbortFailure(error)).toBe(expected)
  })
})

describe('session epoch', () => {
  it('keeps every answer of one session, and none that arrives after a reset', () => {
    const epoch = createSessionEpoch()
    const first = epoch.capture()
    const second = epoch.capture()
    expect([first(), second()]).toEqual([true, true])
    epoch.advance()
    const afterReset = epoch.capture()
    expect([first(), second(), afterReset()]).toEqual([false, false, true])
  })
})
