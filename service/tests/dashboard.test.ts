import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { DAY_MS } from '../src/db/time.js'
import { selections, type DashboardEntry } from '../src/dashboard/selections.js'
import { call, signIn, startTestService, type TestService } from './support/service.js'

const NOW = Date.parse('2026-06-01T12:00:00Z')
const entry = (name: string, daysAgo: number | null, over: Partial<DashboardEntry['game_configs']> = {}, status = 'Играю') => ({
  name,
  current_status: status,
  latest_played: daysAgo === null ? '' : new Date(NOW - daysAgo * DAY_MS).toISOString(),
  game_configs: { game_favorite: false, game_hidden: false, game_finish: '', rating: '', ...over },
})

describe('dashboard selections', () => {
  const library = [
    entry('fresh', 1, { game_favorite: true }),
    entry('hidden pin', 2, { game_favorite: true, game_hidden: true }),
    entry('finished, rated', 20, { game_finish: '2026-05-01', rating: '5' }, 'Финишировал'),
    entry('finished, unrated', 30, { game_finish: '2026-04-01' }, 'Финишировал'),
    entry('dusty', 16, {}, 'Пылится'),
    entry('dropped long ago', 300, {}, 'Забросил'),
    entry('never launched', null, {}, 'Не определено'),
  ]
  const names = (list: { name: string }[]) => list.map((e) => e.name)

  it.each([
    ['recent', selections.recent(library), ['fresh', 'finished, rated', 'finished, unrated', 'dusty', 'dropped long ago']],
    ['pinned', selections.pinned(library), ['fresh']],
    ['to rate', selections.toRate(library), ['finished, unrated']],
    ['untouched', selections.untouched(library, NOW), ['dusty']],
  ])('%s keeps only what the section asks about, never a hidden game', (_name, picked, expected) => {
    expect(names(picked)).toEqual(expected)
  })
})

describe('dashboard routes', () => {
  let svc: TestService
  let player: string
  beforeAll(async () => {
    svc = await startTestService()
    player = await signIn(svc.base, 'player')
  })
  afterAll(() => svc.stop())

  it.each(['recent-games', 'pinned-games', 'add-rating', 'will-play-later'])('%s answers library entries of the caller', async (path) => {
    const res = await call(svc.base, `/api/account/${path}/`, { method: 'POST', token: player })
    expect(res.status).toBe(200)
    expect(Array.isArray(res.body)).toBe(true)
    for (const e of res.body) expect(e).toMatchObject({ game_id: expect.any(Number), game_configs: { game_hidden: false } })
    expect((await call(svc.base, `/api/account/${path}/`, { method: 'POST' })).status).toBe(401)
  })

  it('the recent list of a played library is not empty', async () => {
    const res = await call(svc.base, '/api/account/recent-games/', { method: 'POST', token: player })
    expect(res.body.length).toBeGreaterThan(0)
  })
})
