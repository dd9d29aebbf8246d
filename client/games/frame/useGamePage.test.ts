import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope, nextTick, ref, type EffectScope } from 'vue'
import { ApiError } from '@/core/api'
import { clearPageError, fatalError } from '@/core/errors/pageError'
import { useAuthStore } from '@/core/stores/auth'
import type { AchievementStats, GameRecord, GameUserData } from '../model/types'
import { routeAt } from '../../tests/support/route'
import { prefetchGame, takePrefetchedGame } from './gamePrefetch'
import { useGamePage, type GamePageCalls } from './useGamePage'

/** Calls whose answers the test releases by hand, per game id. */
function manualCalls() {
  const waiting: { call: keyof GamePageCalls; id: string; resolve: (v: unknown) => void; reject: (e: unknown) => void }[] = []
  const make = (call: keyof GamePageCalls) => (id: string) =>
    new Promise<never>((resolve, reject) => waiting.push({ call, id, resolve: resolve as (v: unknown) => void, reject }))
  const calls: GamePageCalls = { publicGame: make('publicGame'), gameUserData: make('gameUserData'), achievementStats: make('achievementStats') }
  async function answer(call: keyof GamePageCalls, id: string, value: unknown, fail = false) {
    const i = waiting.findIndex((w) => w.call === call && w.id === id)
    expect(i, `${call}(${id}) was not requested`).toBeGreaterThanOrEqual(0)
    const [w] = waiting.splice(i, 1)
    if (fail) w.reject(value)
    else w.resolve(value)
    await flush()
  }
  return { calls, waiting, answer }
}

async function flush() {
  for (let i = 0; i < 5; i++) await Promise.resolve()
  await nextTick()
}

const game = (id: number): GameRecord => ({ id, title: `Игра ${id}` })
const entry = (id: number): GameUserData => ({ game_id: id, current_status: 'Играю' })
const stats = (n: number): AchievementStats => ({ total_players: n, platinum_count: 1, perfect_count: 0, friends_with_platinum: 0 })

let scope: EffectScope

beforeEach(() => {
  setActivePinia(createPinia())
  clearPageError()
  scope = effectScope()
})
afterEach(() => {
  scope.stop()
  clearPageError()
  vi.restoreAllMocks()
})

describe('useGamePage', () => {
  it.each([
    ['has come back, the page has it at once', true],
    ['is still on its way, the page shows its loading state until it comes', false],
  ])('when the record asked for early %s', async (_name, cameBack) => {
    takePrefetchedGame('')
    let answer!: (record: GameRecord) => void
    const asked = new Promise<GameRecord>((resolve) => (answer = resolve))
    prefetchGame(routeAt('games-id-achivements-slug', { id: '5', slug: ['steam'] }), routeAt('user-library', {}), () => asked)
    if (cameBack) {
      answer(game(5))
      await asked
    }
    const page = scope.run(() => useGamePage({ id: () => '5', calls: { achievementStats: async () => stats(3) } }))!
    expect([page.loading.value, page.gameData.value]).toEqual(cameBack ? [false, game(5)] : [true, {}])
    if (!cameBack) answer(game(5))
    await flush()
    expect([page.loading.value, page.gameData.value]).toEqual([false, game(5)])
  })

  it('loads record, library entry and statistics in order for a signed-in user', async () => {
    useAuthStore().setToken('token')
    const m = manualCalls()
    const page = scope.run(() => useGamePage({ id: () => '5', calls: m.calls }))!
    expect(page.loading.value).toBe(true)
    expect(m.waiting.map((w) => w.call)).toEqual(['publicGame'])
    await m.answer('publicGame', '5', game(5))
    expect([page.loading.value, page.gameData.value]).toEqual([false, game(5)])
    expect(m.waiting.map((w) => w.call)).toEqual(['gameUserData'])
    await m.answer('gameUserData', '5', entry(5))
    await m.answer('achievementStats', '5', stats(9))
    expect(page.gameUserData.value).toEqual(entry(5))
    expect(page.achievementsStats.value).toEqual(stats(9))
  })

  it('asks for no library entry for an anonymous visitor', async () => {
    const m = manualCalls()
    const page = scope.run(() => useGamePage({ id: () => '5', calls: m.calls }))!
    await m.answer('publicGame', '5', game(5))
    expect(m.waiting.map((w) => w.call)).toEqual(['achievementStats'])
    await m.answer('achievementStats', '5', stats(1))
    expect(page.gameUserData.value).toEqual({})
  })

  it('clears everything at once when the id changes and drops answers for the old id', async () => {
    useAuthStore().setToken('token')
    const m = manualCalls()
    const id = ref('5')
    const page = scope.run(() => useGamePage({ id, calls: m.calls }))!
    await m.answer('publicGame', '5', game(5))
    await m.answer('gameUserData', '5', entry(5))
    await m.answer('achievementStats', '5', stats(5))

    id.value = '6'
    await nextTick()
    expect(page.gameData.value).toEqual({})
    expect(page.gameUserData.value).toEqual({})
    expect(page.achievementsStats.value).toEqual({})
    expect(page.loading.value).toBe(true)

    // While game 6 loads, the user moves on to game 7; game 6's late answers must not land.
    await m.answer('publicGame', '6', game(6))
    id.value = '7'
    await nextTick()
    await m.answer('gameUserData', '6', entry(6))
    await m.answer('publicGame', '7', game(7))
    expect(page.gameData.value).toEqual(game(7))
    expect(page.gameUserData.value).toEqual({})
    expect(m.waiting.map((w) => `${w.call}:${w.id}`)).toEqual(['gameUserData:7'])
  })

  it('shows the fatal 404 page when the service says there is no such game, but not once the page is gone', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const m = manualCalls()
    scope.run(() => useGamePage({ id: () => '999', calls: m.calls }))
    await m.answer('publicGame', '999', new ApiError('GET /x: 404', { status: 404 }), true)
    expect(fatalError.value).toMatchObject({ status: 404, message: 'Игра не найдена' })
    expect(m.waiting).toHaveLength(0)

    clearPageError()
    const other = effectScope()
    other.run(() => useGamePage({ id: () => '998', calls: m.calls }))
    other.stop()
    await m.answer('publicGame', '998', new ApiError('GET /x: 404', { status: 404 }), true)
    expect(fatalError.value).toBeNull()
  })

  it.each([
    ['no service', new ApiError('GET /x: connect ECONNREFUSED', { kind: 'unreachable' }), 'unreachable'],
    ['a failing service', new ApiError('GET /x: 500', { status: 500 }), 'fault'],
    ['a refusal', new ApiError('GET /x: 403', { status: 403 }), 'forbidden'],
    ['a broken answer', new TypeError('x is undefined'), 'fault'],
  ])('says so when the record cannot be read for %s, never "not found", and reads it again on request', async (_name, failure, kind) => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const m = manualCalls()
    const page = scope.run(() => useGamePage({ id: () => '7', calls: m.calls }))!
    await m.answer('publicGame', '7', failure, true)
    expect(fatalError.value).toBeNull()
    expect(page.loading.value).toBe(false)
    expect(page.error.value?.kind).toBe(kind)

    page.reload()
    expect(page.error.value).toBeNull()
    expect(page.loading.value).toBe(true)
    await m.answer('publicGame', '7', game(7))
    expect(page.gameData.value).toEqual(game(7))
    expect(page.loading.value).toBe(false)
  })

  it.each([
    ['an answer with `error`', { error: 'Игры нет в библиотеке' }, false, 'Ошибка при загрузке данных игры:'],
    ['a failing request', new Error('HTTP 500'), true, 'Ошибка при запросе данных игры:'],
    ['a 404 whose body has `error`', Object.assign(new Error('HTTP 404'), { data: { error: 'нет' } }), true, 'Ошибка при загрузке данных игры:'],
  ])('keeps the entry empty on %s', async (_name, value, fail, logged) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    useAuthStore().setToken('token')
    const m = manualCalls()
    const page = scope.run(() => useGamePage({ id: () => '5', calls: m.calls }))!
    await m.answer('publicGame', '5', game(5))
    await m.answer('gameUserData', '5', value, fail)
    expect(page.gameUserData.value).toEqual({})
    expect(error).toHaveBeenCalledWith(logged, expect.anything())
    // The statistics are still asked for.
    expect(m.waiting.map((w) => w.call)).toEqual(['achievementStats'])
  })

  it('counts all statistics as 0 when their request fails', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    const m = manualCalls()
    const page = scope.run(() => useGamePage({ id: () => '5', calls: m.calls }))!
    await m.answer('publicGame', '5', game(5))
    await m.answer('achievementStats', '5', new Error('HTTP 500'), true)
    expect(page.achievementsStats.value).toEqual({ total_players: 0, platinum_count: 0, perfect_count: 0, friends_with_platinum: 0 })
    expect(error).toHaveBeenCalledWith('Ошибка при загрузке статистики достижений:', expect.any(Error))
  })
})
