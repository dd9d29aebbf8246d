import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope, nextTick, reactive, ref } from 'vue'
import { ApiError } from '../api/errors'
import { reportDown, reportUp, resetConnection } from '../connection/connection'
import { useAutoSave } from './useAutoSave'

interface Form {
  rating: string
  notes: string
}

/** A form whose saves the test answers by hand, one at a time. */
function setup(options: { ready?: boolean } = {}) {
  const form = reactive<Form>({ rating: 'rating_not_set', notes: '' })
  const ready = ref(options.ready ?? true)
  const sent: Form[] = []
  const answers: Array<{ ok: () => void; fail: (e: unknown) => void }> = []
  const scope = effectScope()
  const save = scope.run(() =>
    useAutoSave<Form>({
      source: () => form,
      ready,
      delayMs: 1000,
      save: (snapshot) =>
        new Promise<void>((ok, fail) => {
          sent.push(snapshot)
          answers.push({ ok, fail })
        }),
    }),
  )!
  const edit = async (changes: Partial<Form>) => {
    Object.assign(form, changes)
    await nextTick()
  }
  return { form, ready, sent, answers, save, edit, scope }
}

beforeEach(() => {
  resetConnection()
  vi.useFakeTimers()
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
})

describe('useAutoSave', () => {
  it('saves once, the quiet time after the last of several edits', async () => {
    const { sent, edit } = setup()
    await edit({ notes: 'a' })
    await vi.advanceTimersByTimeAsync(900)
    await edit({ notes: 'ab' })
    await vi.advanceTimersByTimeAsync(999)
    expect(sent).toHaveLength(0)
    await vi.advanceTimersByTimeAsync(1)
    expect(sent).toEqual([{ rating: 'rating_not_set', notes: 'ab' }])
  })

  it('sends the state as it was when the save started, and an edit made meanwhile after it', async () => {
    const { sent, answers, save, edit } = setup()
    await edit({ rating: 'rating_good' })
    await vi.advanceTimersByTimeAsync(1000)
    expect(save.saving.value).toBe(true)

    await edit({ notes: 'during the save' })
    await vi.advanceTimersByTimeAsync(5000)
    // One save at a time, and the first snapshot did not change under it.
    expect(sent).toEqual([{ rating: 'rating_good', notes: '' }])

    answers[0].ok()
    await vi.advanceTimersByTimeAsync(0)
    expect(sent).toHaveLength(2)
    expect(sent[1]).toEqual({ rating: 'rating_good', notes: 'during the save' })
    answers[1].ok()
    await vi.advanceTimersByTimeAsync(0)
    expect(save.dirty.value).toBe(false)
    expect(save.saving.value).toBe(false)
  })

  it('saves nothing before the record was read, not even the loaded values', async () => {
    const { sent, ready, edit } = setup({ ready: false })
    await edit({ notes: 'typed before the record arrived' })
    await vi.advanceTimersByTimeAsync(2000)
    expect(sent).toHaveLength(0)

    // The record arrives: its values fill the form, then the form is ready.
    await edit({ rating: 'rating_top', notes: 'from the service' })
    ready.value = true
    await vi.advanceTimersByTimeAsync(2000)
    expect(sent).toHaveLength(0)

    await edit({ notes: 'a real edit' })
    await vi.advanceTimersByTimeAsync(1000)
    expect(sent).toEqual([{ rating: 'rating_top', notes: 'a real edit' }])
  })

  it('shows a failure, keeps the edit and sends it again with the next change', async () => {
    const { form, sent, answers, save, edit } = setup()
    await edit({ notes: 'kept' })
    await vi.advanceTimersByTimeAsync(1000)
    answers[0].fail(Object.assign(new Error('500'), { data: { detail: 'Сервис недоступен' } }))
    await vi.advanceTimersByTimeAsync(0)
    expect((save.error.value as { data: { detail: string } }).data.detail).toBe('Сервис недоступен')
    expect(save.dirty.value).toBe(true)
    expect(form.notes).toBe('kept')

    await edit({ rating: 'rating_ok' })
    await vi.advanceTimersByTimeAsync(1000)
    expect(sent[1]).toEqual({ rating: 'rating_ok', notes: 'kept' })
    answers[1].ok()
    await vi.advanceTimersByTimeAsync(0)
    expect(save.error.value).toBeNull()
  })

  it('skips a save when an edit is undone within the quiet time, and flushes a waiting edit when the form goes away', async () => {
    const { sent, edit, scope } = setup()
    await edit({ notes: 'x' })
    await edit({ notes: '' })
    await vi.advanceTimersByTimeAsync(1000)
    expect(sent).toHaveLength(0)

    await edit({ notes: 'left quickly' })
    scope.stop()
    expect(sent).toEqual([{ rating: 'rating_not_set', notes: 'left quickly' }])
  })
})

describe('useAutoSave across an outage', () => {
  it.each([
    ['while the form is open', false],
    ['after the form was left', true],
  ])('saves an edit the service could not take once the connection is back, %s', async (_name, leave) => {
    const { sent, answers, save, edit, scope } = setup()
    await edit({ notes: 'дошёл до второго акта' })
    await vi.advanceTimersByTimeAsync(1000)
    answers[0].fail(new ApiError('no answer', { kind: 'unreachable' }))
    await vi.advanceTimersByTimeAsync(0)
    expect(save.dirty.value).toBe(true)
    expect(save.error.value).not.toBeNull()
    if (leave) scope.stop()

    // Back online: the same edit goes out without another keystroke, and only once.
    reportDown('unreachable')
    reportUp()
    await vi.advanceTimersByTimeAsync(0)
    expect(sent.map((s) => s.notes)).toEqual(['дошёл до второго акта', 'дошёл до второго акта'])
    answers[1].ok()
    await vi.advanceTimersByTimeAsync(0)
    expect(save.dirty.value).toBe(false)
    expect(save.error.value).toBeNull()

    // Nothing is left to resend at the next return of the connection.
    reportDown('unreachable')
    reportUp()
    await vi.advanceTimersByTimeAsync(0)
    expect(sent).toHaveLength(2)
    scope.stop()
  })
})
