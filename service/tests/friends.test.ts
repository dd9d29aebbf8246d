import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { issueToken } from '../src/auth/tokens.js'
import { call, signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService
let player: string
let playerId: number

const idOf = (nickname: string) =>
  (svc.app.db.prepare('SELECT id FROM users WHERE nickname = ?').get(nickname) as { id: number }).id
const tokenOf = (nickname: string) => issueToken(svc.app.db, idOf(nickname), Date.now())
const get = (path: string, token: string) => call(svc.base, `/api/chat/friends/${path}`, { token })
const send = (method: string, path: string, token: string, body?: unknown) =>
  call(svc.base, `/api/chat/friends/${path}`, { token, method, body })
const inboxOf = (userId: number) =>
  svc.app.db.prepare('SELECT type_code, title, body, data FROM notifications WHERE user_id = ? ORDER BY id DESC LIMIT 1').get(userId) as {
    type_code: string
    body: string
    data: string
  }

/** A fresh account with no friends, requests or blocks. */
async function newcomer(): Promise<{ token: string; id: number }> {
  const token = await signIn(svc.base, 'new')
  const me = await call(svc.base, '/api/account/user/', { token })
  return { token, id: me.body.id }
}

beforeAll(async () => {
  svc = await startTestService()
  player = await signIn(svc.base, 'player')
  playerId = idOf('player')
})
afterAll(() => svc.stop())

describe('friends lists', () => {
  it('lists friends from either side of the pair with the fields the cards read', async () => {
    const res = await get('', player)
    expect(res.status).toBe(200)
    // Moderator's friendship row has moderator on the other side; it must be listed all the same.
    expect(res.body.map((f: any) => f.friend_nickname).sort()).toEqual(
      ['lena_plays', 'm1ke', 'moderator', 'nightowl', 'sasha_k', 'trophy_hunter'].sort(),
    )
    const moderator = res.body.find((f: any) => f.friend_nickname === 'moderator')
    expect(moderator).toMatchObject({
      friend_id: idOf('moderator'),
      friendship_id: expect.any(Number),
      friend_avatar_url: `${svc.base}/media/avatars/${idOf('moderator')}.svg`,
      vantor_level: expect.any(Number),
      is_public: expect.any(Boolean),
      created_at: expect.any(String),
    })
    expect(moderator.id).toBe(moderator.friendship_id)
  })

  it('lists blocks both ways, each with the direction seen from the caller', async () => {
    const res = await get('blocked/', player)
    expect(res.status).toBe(200)
    const byNick = Object.fromEntries(res.body.map((b: any) => [b.nickname, b]))
    expect(byNick.grind_master).toMatchObject({ direction: 'outgoing', user_id: idOf('grind_master'), blocked_user_id: idOf('grind_master') })
    expect(byNick.retro_vlad).toMatchObject({ direction: 'incoming', user_id: idOf('retro_vlad'), from_user: idOf('retro_vlad') })
    expect(byNick.retro_vlad.blocked_user_id).toBeUndefined()
  })
})

describe('a request from sending to an answer', () => {
  it('sends, notifies the addressee, answers a repeat with the same request, and accepting makes friends both ways', async () => {
    const a = await newcomer()
    const b = await newcomer()
    const sent = await send('POST', 'send/', a.token, { to_user_id: String(b.id), message: '  Привет!  ' })
    expect(sent.status).toBe(201)
    expect(sent.body).toMatchObject({ from_user: a.id, to_user: b.id, message: 'Привет!' })
    expect(inboxOf(b.id)).toMatchObject({ type_code: 'friend_request_new' })
    expect(JSON.parse(inboxOf(b.id).data)).toEqual({ request_id: sent.body.id, from_user_id: a.id })

    const again = await send('POST', 'send/', a.token, { to_user_id: b.id })
    expect([again.status, again.body.id]).toEqual([200, sent.body.id])
    expect((await get('requests/', b.token)).body.incoming.map((r: any) => r.id)).toEqual([sent.body.id])

    // Only the addressee may answer.
    expect((await send('PATCH', `accept/${sent.body.id}/`, a.token)).status).toBe(404)
    const accepted = await send('PATCH', `accept/${sent.body.id}/`, b.token)
    expect(accepted.status).toBe(200)
    expect(accepted.body).toMatchObject({ success: true, friendship_id: expect.any(Number) })
    expect(inboxOf(a.id)).toMatchObject({ type_code: 'friend_request_accepted' })
    expect((await get('', a.token)).body.map((f: any) => f.friend_id)).toEqual([b.id])
    expect((await get('', b.token)).body.map((f: any) => f.friend_id)).toEqual([a.id])
    expect((await get('requests/', b.token)).body).toEqual({ incoming: [], outgoing: [] })

    expect((await send('POST', 'send/', b.token, { to_user_id: a.id })).body.detail).toBe('Вы уже друзья.')
    const removed = await send('DELETE', `remove/${accepted.body.friendship_id}/`, a.token)
    expect(removed).toMatchObject({ status: 200, body: { success: true } })
    expect((await get('', b.token)).body).toEqual([])
  })

  it('rejecting ends the request for both players without a friendship, and the staff still see it as REJECTED', async () => {
    const a = await newcomer()
    const b = await newcomer()
    const sent = await send('POST', 'send/', a.token, { to_user_id: b.id })
    expect((await send('PATCH', `reject/${sent.body.id}/`, b.token)).body).toEqual({ success: true })
    expect((await get('requests/', a.token)).body).toEqual({ incoming: [], outgoing: [] })
    expect((await get('requests/', b.token)).body).toEqual({ incoming: [], outgoing: [] })
    expect((await get('', a.token)).body).toEqual([])
    // A refused request can be neither accepted nor refused again.
    expect((await send('PATCH', `accept/${sent.body.id}/`, b.token)).status).toBe(404)
    expect((await send('PATCH', `reject/${sent.body.id}/`, b.token)).status).toBe(404)

    const staff = issueToken(svc.app.db, idOf('moderator'), Date.now())
    const nickname = (await call(svc.base, '/api/account/user/', { token: a.token })).body.nickname
    const listed = await call(svc.base, `/api/admin/friendships/?search=${nickname}`, { token: staff })
    expect(listed.body.results.map((r: { status: string }) => r.status)).toEqual(['REJECTED'])

    // The sender may ask again; the new request is an open one beside the refused one.
    const again = await send('POST', 'send/', a.token, { to_user_id: b.id })
    expect(again.status).toBe(201)
    expect(again.body.id).not.toBe(sent.body.id)
    expect((await get('requests/', b.token)).body.incoming.map((r: { id: number }) => r.id)).toEqual([again.body.id])
  })

  it.each([
    ['to oneself', (me: number) => me, 400, 'Нельзя отправить заявку самому себе.'],
    ['to nobody', () => 99_999_999, 404, 'Пользователь не найден.'],
    ['to someone who blocked the sender', () => idOf('retro_vlad'), 400, 'Этот игрок ограничил заявки в друзья.'],
    ['to someone the sender blocked', () => idOf('grind_master'), 400, 'Сначала разблокируйте этого игрока.'],
    ['to someone whose request waits', () => idOf('pixel_fox'), 400, expect.stringContaining('уже отправил вам заявку')],
  ])('refuses a request %s with a reason and never 403', async (_name, target, status, detail) => {
    const res = await send('POST', 'send/', player, { to_user_id: target(playerId) })
    expect(res.status).toBe(status)
    expect(res.body.detail).toEqual(detail)
    expect(res.body.error).toEqual(detail)
  })
})

describe('blocks', () => {
  it('blocking ends the friendship and the requests between the two; unblocking only lifts the block', async () => {
    const a = await newcomer()
    const b = await newcomer()
    const c = await newcomer()
    const sent = await send('POST', 'send/', a.token, { to_user_id: b.id })
    await send('PATCH', `accept/${sent.body.id}/`, b.token)
    await send('POST', 'send/', c.token, { to_user_id: a.id })

    for (const other of [b, c]) expect((await send('POST', `block/${other.id}/`, a.token)).body).toEqual({ success: true })
    expect((await get('', a.token)).body).toEqual([])
    expect((await get('requests/', a.token)).body).toEqual({ incoming: [], outgoing: [] })
    expect((await get('blocked/', b.token)).body).toMatchObject([{ direction: 'incoming', user_id: a.id }])
    // Blocking twice is harmless.
    expect((await send('POST', `block/${b.id}/`, a.token)).status).toBe(200)

    expect((await send('DELETE', `unblock/${b.id}/`, a.token)).body).toEqual({ success: true })
    expect((await send('DELETE', `unblock/${b.id}/`, a.token)).status).toBe(404)
    expect((await get('', a.token)).body).toEqual([])
    // Only the blocker can lift a block.
    expect((await send('DELETE', `unblock/${a.id}/`, c.token)).status).toBe(404)
    expect((await get('blocked/', c.token)).body).toMatchObject([{ direction: 'incoming', user_id: a.id }])
  })

  it.each([
    ['oneself', (me: number) => me, 400],
    ['nobody', () => 99_999_999, 404],
  ])('refuses to block %s', async (_name, target, status) => {
    expect((await send('POST', `block/${target(playerId)}/`, player)).status).toBe(status)
  })

  it("reads someone else's friendship and request ids as missing", async () => {
    const foreignFriendship = svc.app.db
      .prepare('SELECT id FROM friendships WHERE user_id != @me AND friend_id != @me LIMIT 1')
      .pluck()
      .get({ me: playerId }) as number
    const outgoing = (await get('requests/', player)).body.outgoing[0].id
    expect((await send('DELETE', `remove/${foreignFriendship}/`, player)).status).toBe(404)
    expect((await send('PATCH', `reject/${outgoing}/`, player)).status).toBe(404)
    expect((await get('', tokenOf('nightowl'))).body.length).toBeGreaterThan(0)
  })
})
