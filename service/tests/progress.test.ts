import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { LONG_GAME_ACHIEVEMENTS, LONG_GAME_ID } from '../src/db/seed/progress.js'
import { call, signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService
let player: string
let other: string

beforeAll(async () => {
  svc = await startTestService()
  player = await signIn(svc.base, 'player')
  other = await signIn(svc.base, 'staff')
})
afterAll(() => svc.stop())

const post = (path: string, body: unknown, token = player) => call(svc.base, `/api/account/${path}`, { method: 'POST', body, token })

describe('game details', () => {
  it('reads with only game_id, and a partial save keeps every other field', async () => {
    const full = await post('game-details/', {
      game_id: LONG_GAME_ID,
      rating: 'rating_top',
      rating_description: 'Лучшая из серии',
      game_return_description: 'за дополнениями',
      game_dlc: 'dlc_will',
    })
    expect(full.status).toBe(200)
    // The achievement list writes only its three plan fields.
    const plans = await post('game-details/', { game_id: LONG_GAME_ID, game_platinum: 'platinum_not', game_dlc: 'dlc_not', game_not_platinum_reason: 'долго' })
    expect(plans.body).toMatchObject({
      rating: 'rating_top',
      rating_description: 'Лучшая из серии',
      game_return_description: 'за дополнениями',
      game_platinum: 'platinum_not',
      game_dlc: 'dlc_not',
      game_not_platinum_reason: 'долго',
      main_completion_hours: 60,
    })
    const read = await post('game-details/', { game_id: LONG_GAME_ID })
    expect(read.body).toEqual(plans.body)
    // The list page's plans come back with the achievement list too.
    const list = await call(svc.base, `/api/game/public/${LONG_GAME_ID}/achievements/`, { token: player })
    expect(list.body[0].user_platinum_data).toMatchObject({ platinum_will: 'platinum_not', platinum_reason: 'долго', dlc_will: 'dlc_not' })
  })

  it('keeps the outcomes the service detected and refuses a rating of an unfinished game', async () => {
    const finished = await post('game-details/', { game_id: LONG_GAME_ID, game_finish: 'finish_not' })
    expect(finished.body.game_finish).toBe('finish_success')

    const open = svc.app.db
      .prepare("SELECT game_id FROM user_games WHERE user_id = (SELECT id FROM users WHERE nickname = 'player') AND game_finish != 'finish_success' AND rating = 'rating_not_set' LIMIT 1")
      .get() as { game_id: number }
    const refused = await post('game-details/', { game_id: open.game_id, rating: 'rating_good', game_finish: 'finish_will' })
    expect(refused.status).toBe(400)
    expect(refused.body.detail).toMatch(/пройденную/)
    const claimed = await post('game-details/', { game_id: open.game_id, game_finish: 'finish_success' })
    expect(claimed.body.game_finish).not.toBe('finish_success')
  })

  it('favourite and hidden flags reach the library', async () => {
    await post('game-details/', { game_id: LONG_GAME_ID, game_favorite: true })
    const library = (await call(svc.base, '/api/account/user-games/', { token: player })).body as any[]
    const entry = library.find((g) => (g.game_id ?? g.id) === LONG_GAME_ID)
    expect(JSON.stringify(entry)).toContain('"game_favorite":true')
    await post('game-details/', { game_id: LONG_GAME_ID, game_favorite: false })
  })

  it('refuses a game outside the library and an unknown plan', async () => {
    const outside = svc.app.db
      .prepare('SELECT id FROM games WHERE id NOT IN (SELECT game_id FROM user_games WHERE user_id = (SELECT id FROM users WHERE nickname = ?)) LIMIT 1')
      .get('player') as { id: number }
    expect((await post('game-details/', { game_id: outside.id })).status).toBe(404)
    expect((await post('game-details/', { game_id: LONG_GAME_ID, game_dlc: 'dlc_maybe' })).status).toBe(400)
  })
})

describe('history, unlocks and notes', () => {
  it('answers the history newest first with launches and notes', async () => {
    const res = await post('game-history/', { game_id: LONG_GAME_ID })
    expect(res.status).toBe(200)
    const dates = res.body.map((h: any) => h.last_played ?? h.timestamp)
    expect(dates).toEqual([...dates].sort().reverse())
    expect(res.body.some((h: any) => h.note_type === 'plus')).toBe(true)
    expect(res.body.some((h: any) => h.total_hours > 0)).toBe(true)
  })

  it('answers every achievement of the owned store entries with the unlock state', async () => {
    const res = await post('game-achievements/', { game_id: LONG_GAME_ID })
    expect(res.body.length).toBe(LONG_GAME_ACHIEVEMENTS + 80)
    expect(new Set(res.body.map((a: any) => a.platform_info_id)).size).toBe(3)
    const got = res.body.filter((a: any) => a.achieved)
    expect(got.length).toBeGreaterThan(0)
    expect(got.every((a: any) => typeof a.date_unlocked === 'string')).toBe(true)
  })

  it('adds a note with the hours and status of the moment, lists it first, and deletes only own notes', async () => {
    const added = await post('create-note/', { title: '', notes: 'Отличный финал', note_type: 'plus', game: LONG_GAME_ID })
    expect(added.status).toBe(201)
    const list = (await post('all-notes/', { game_id: LONG_GAME_ID })).body
    expect(list[0]).toMatchObject({ id: added.body.id, title: null, notes: 'Отличный финал', note_type: 'plus', hours: 86.5, status: 7 })

    const foreign = await call(svc.base, `/api/account/delete-note/${added.body.id}/`, { method: 'DELETE', token: other })
    expect(foreign.status).toBe(404)
    const own = await call(svc.base, `/api/account/delete-note/${added.body.id}/`, { method: 'DELETE', token: player })
    expect(own.status).toBe(204)
    expect((await post('all-notes/', { game_id: LONG_GAME_ID })).body.some((n: any) => n.id === added.body.id)).toBe(false)
  })

  it('refuses a blank note and a note for a game outside the library', async () => {
    expect((await post('create-note/', { notes: '  ', note_type: 'normal', game: LONG_GAME_ID })).status).toBe(400)
    expect((await post('create-note/', { notes: 'x', note_type: 'normal', game: 999_999 })).status).toBe(404)
  })
})
