import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { call, signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService
let player: string
let newcomer: string

beforeAll(async () => {
  svc = await startTestService()
  player = await signIn(svc.base, 'player')
  newcomer = await signIn(svc.base, 'new')
})
afterAll(() => svc.stop())

describe('social root: what the navigation bar counts', () => {
  it('lists friend requests both ways, newest first, with both sides spelled out', async () => {
    const res = await call(svc.base, '/api/chat/friends/requests/', { token: player })
    expect(res.status).toBe(200)
    expect(res.body.incoming.map((r: any) => r.from_user_nickname)).toEqual(['pixel_fox', 'dark_mage'])
    expect(res.body.outgoing.map((r: any) => r.to_user_nickname)).toEqual(['katya_gg'])

    const [first] = res.body.incoming
    expect(first).toMatchObject({
      message: 'Привет! Давай дружить, играем в одни игры.',
      from_user: expect.any(Number),
      to_user: expect.any(Number),
      from_user_info: { nickname: 'pixel_fox', avatar_url: expect.stringMatching(/^http:\/\/127\.0\.0\.1:\d+\/media\/avatars\/\d+\.svg$/) },
      to_user_info: { nickname: 'player' },
      vantor_level: first.from_user_vantor_level,
    })
    expect(first.from_user_info.avatar_url).toBe(first.from_user_avatar)
  })

  it('lists the conversations the user takes part in, with unread counts of the others\' messages', async () => {
    const res = await call(svc.base, '/api/chat/threads/', { token: player })
    expect(res.status).toBe(200)
    const byId = new Map(res.body.map((t: any) => [t.id, t]))
    // Thread 4 is between two other people.
    expect([...byId.keys()].sort()).toEqual([1, 2, 3])
    expect(res.body.map((t: any) => t.unread_count).reduce((a: number, b: number) => a + b, 0)).toBe(5)
    expect(byId.get(3)).toMatchObject({ thread_type: 'GROUP', name: 'Рейд в пятницу', unread_count: 3 })
    expect((byId.get(3) as any).participants).toHaveLength(4)
    expect(byId.get(2)).toMatchObject({
      thread_type: 'DIRECT',
      unread_count: 2,
      last_message: { sender_nickname: 'sasha_k', message_type: 'TEXT', content: expect.any(String) },
    })
    const times = res.body.map((t: any) => t.last_message_at)
    expect(times).toEqual([...times].sort().reverse())
  })

  it('gives a new account empty lists', async () => {
    expect((await call(svc.base, '/api/chat/friends/requests/', { token: newcomer })).body).toEqual({ incoming: [], outgoing: [] })
    expect((await call(svc.base, '/api/chat/threads/', { token: newcomer })).body).toEqual([])
  })

  it.each(['/api/chat/friends/requests/', '/api/chat/threads/'])('answers %s with 403 without a valid token', async (path) => {
    expect((await call(svc.base, path)).status).toBe(403)
    expect((await call(svc.base, path, { token: 'stale' })).status).toBe(403)
  })
})
