import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { LONG_GAME_ACHIEVEMENTS, LONG_GAME_ID } from '../src/db/seed/progress.js'
import { call, signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService
let player: string
let other: string
let first: number

const base = '/api/game/public/achievement'

beforeAll(async () => {
  svc = await startTestService()
  player = await signIn(svc.base, 'player')
  other = await signIn(svc.base, 'staff')
  const groups = (await call(svc.base, `/api/game/public/${LONG_GAME_ID}/achievements/`)).body
  first = groups[0].game_platform_infos[0].achievements[0].id
})
afterAll(() => svc.stop())

describe('achievement list of the long game', () => {
  it('holds 1,500 achievements on its Steam entry with comment counts, and the player state with a token', async () => {
    const anonymous = (await call(svc.base, `/api/game/public/${LONG_GAME_ID}/achievements/`)).body
    const steam = anonymous[0].game_platform_infos[0]
    expect(steam.achievements).toHaveLength(LONG_GAME_ACHIEVEMENTS)
    expect(steam.achievements.some((a: any) => a.achieved)).toBe(false)
    expect(steam.achievements[0].comment_summary.has_comments).toBe(true)

    const mine = (await call(svc.base, `/api/game/public/${LONG_GAME_ID}/achievements/`, { token: player })).body
    expect(mine[0].game_platform_infos[0].is_user_owned).toBe(true)
    expect(mine[0].game_platform_infos[0].achievements.some((a: any) => a.achieved)).toBe(true)
  })

  it('is the same text in every encoding a caller may take, Cyrillic included', async () => {
    const read = async (encoding: string) => {
      const res = await fetch(`${svc.base}/api/game/public/${LONG_GAME_ID}/achievements/`, {
        headers: { Authorization: `Bearer ${player}`, 'Accept-Encoding': encoding },
      })
      expect(res.headers.get('content-encoding') ?? 'identity').toBe(encoding)
      expect(res.headers.get('content-type')).toBe('application/json; charset=utf-8')
      return res.text() // fetch decodes
    }
    const plain = await read('identity')
    const list = JSON.parse(plain)
    expect(list[0].game_platform_infos[0].achievements).toHaveLength(LONG_GAME_ACHIEVEMENTS)
    expect(plain).toMatch(/[а-яё]/i)
    for (const encoding of ['br', 'gzip']) expect(await read(encoding)).toBe(plain)
  })
})

describe('one achievement', () => {
  it('answers the record, with the caller state only for a signed-in caller', async () => {
    const anonymous = await call(svc.base, `${base}/${first}/`)
    expect(anonymous.status).toBe(200)
    expect(anonymous.body).toMatchObject({ id: first, user_status: null, platforms: [{ platform_category: 'pc' }] })
    expect(anonymous.body.site_stats.total_players).toBeGreaterThanOrEqual(anonymous.body.site_stats.achieved_players)
    const signed = await call(svc.base, `${base}/${first}/`, { token: player })
    expect(signed.body.user_status).toMatchObject({ achieved: expect.any(Boolean) })
    expect((await call(svc.base, `${base}/999999999/`)).status).toBe(404)
  })
})

describe('discussion', () => {
  it('posts a comment with a link, replies, votes, withdraws and deletes it', async () => {
    const added = await call(svc.base, `${base}/${first}/comments/`, {
      method: 'POST',
      token: player,
      body: { content: 'Смотрите гайд', link_url: 'https://example.org/guide', link_title: 'Гайд' },
    })
    expect(added.status).toBe(201)
    const id = added.body.id
    expect(added.body).toMatchObject({ link_url: 'https://example.org/guide', user: { nickname: 'player' }, replies: [] })

    expect((await call(svc.base, `${base}/comment/${id}/reply/`, { method: 'POST', token: other, body: { content: 'Спасибо' } })).status).toBe(201)
    const vote = (choice: string, token: string) =>
      call(svc.base, `${base}/comment/${id}/type-vote/`, { method: 'POST', token, body: { comment_type: 'useful_link', vote_choice: choice } })
    await vote('is_type', player)
    await vote('is_not_type', other)
    await vote('is_type', other)

    const listed = (await call(svc.base, `${base}/${first}/comments/`, { token: player })).body.find((c: any) => c.id === id)
    expect(listed.replies.map((r: any) => r.content)).toEqual(['Спасибо'])
    expect(listed.comment_types).toEqual([
      { comment_type: 'useful_link', positive_votes: 2, negative_votes: 0, votes_count: 2, user_vote: 'is_type' },
    ])
    const typed = (await call(svc.base, `${base}/${first}/comments/?comment_type=useful_link&limit=5`)).body
    expect(typed.length).toBeLessThanOrEqual(5)
    expect(typed.some((c: any) => c.id === id)).toBe(true)

    const withdraw = await call(svc.base, `${base}/comment/${id}/type-vote/?comment_type=useful_link`, { method: 'DELETE', token: player })
    expect(withdraw.status).toBe(204)

    expect((await call(svc.base, `${base}/comment/${id}/`, { method: 'DELETE', token: other })).status).toBe(403)
    expect((await call(svc.base, `${base}/comment/${id}/`, { method: 'DELETE', token: player })).status).toBe(204)
    const after = (await call(svc.base, `${base}/${first}/comments/`)).body
    expect(after.some((c: any) => c.id === id)).toBe(false)
  })

  it.each([
    ['without sign-in', { content: 'x' }, undefined, 401],
    ['a script address', { content: 'x', link_url: 'javascript:alert(1)', link_title: 't' }, 'player', 400],
    ['a link without a title', { content: 'x', link_url: 'https://example.org', link_title: '  ' }, 'player', 400],
    ['a link title over 255 characters', { content: 'x', link_url: 'https://example.org', link_title: 't'.repeat(256) }, 'player', 400],
  ])('refuses a comment %s', async (_name, body, who, status) => {
    const res = await call(svc.base, `${base}/${first}/comments/`, { method: 'POST', body, token: who ? player : undefined })
    expect(res.status).toBe(status)
  })
})
