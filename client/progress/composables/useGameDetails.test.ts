import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope, nextTick, ref } from 'vue'
import { useGamePreferencesStore } from '@/library'
import type { SavedFields } from '../model/details'
import { useGameDetails } from './useGameDetails'

function deferred<T>() {
  let resolve!: (v: T) => void
  let reject!: (e: unknown) => void
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)))
  return { promise, resolve, reject }
}

const STORED = { game_finish: 'finish_success', rating: 'rating_top', rating_description: 'лучшая', main_completion_hours: 60, main_extra_hours: 90 }

function setup(read: () => Promise<unknown>) {
  const saves: { fields: SavedFields; done: ReturnType<typeof deferred<unknown>> }[] = []
  const api = {
    readDetails: vi.fn(read),
    saveDetails: vi.fn((fields: SavedFields) => {
      const done = deferred<unknown>()
      saves.push({ fields: JSON.parse(JSON.stringify(fields)), done })
      return done.promise
    }),
  }
  const scope = effectScope()
  const page = scope.run(() => useGameDetails({ gameId: ref(7), api: api as never, delayMs: 0 }))!
  return { page, api, saves, scope }
}

const settle = async () => {
  for (let i = 0; i < 5; i++) {
    await vi.runAllTimersAsync()
    await nextTick()
  }
}

beforeEach(() => {
  vi.useFakeTimers()
  setActivePinia(createPinia())
})
afterEach(() => vi.useRealTimers())

describe('progress settings', () => {
  it('sends one save at a time, the queued one with the state current when it starts', async () => {
    const { page, saves } = setup(async () => STORED)
    await settle()
    page.details.value.rating_description = 'л'
    await settle()
    expect(saves).toHaveLength(1)
    // Typing while the first save is out: nothing more is sent until it answers.
    page.details.value.rating_description = 'лу'
    await settle()
    page.details.value.rating_description = 'луч'
    await settle()
    expect(saves).toHaveLength(1)
    saves[0].done.resolve({})
    await settle()
    expect(saves).toHaveLength(2)
    expect(saves[1].fields.rating_description).toBe('луч')
    // The hours go back as read, and the rest of the record with them.
    expect(saves[1].fields).toMatchObject({ game_id: 7, rating: 'rating_top', main_completion_hours: 60, main_extra_hours: 90 })
    saves[1].done.resolve({})
    await settle()
    expect(saves).toHaveLength(2)
  })

  it.each([
    ['while the read is pending', () => new Promise<unknown>(() => {})],
    ['after the read failed', () => Promise.reject(new Error('offline'))],
  ])('saves nothing %s', async (_name, read) => {
    const { page, saves } = setup(read)
    await settle()
    page.details.value.rating = 'rating_bad'
    page.details.value.game_favorite = true
    await settle()
    expect(saves).toHaveLength(0)
    expect(page.loaded.value).toBe(false)
  })

  it('brings the device favourite list in line only after the service accepted the save', async () => {
    const { page, saves } = setup(async () => STORED)
    const prefs = useGamePreferencesStore()
    await settle()
    page.details.value.game_favorite = true
    await settle()
    expect(prefs.isFavorite(7)).toBe(false)
    saves[0].done.reject(new Error('500'))
    await settle()
    expect(prefs.isFavorite(7)).toBe(false)
    expect(page.saveError.value).toBeTruthy()

    page.details.value.game_hidden = true
    await settle()
    saves[1].done.resolve({})
    await settle()
    expect(prefs.isFavorite(7)).toBe(true)
    expect(prefs.isHidden(7)).toBe(true)
  })
})
