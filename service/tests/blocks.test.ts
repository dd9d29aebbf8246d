// A block holds in groups too: nobody is put into a new group by someone on the other side of a
// block, and whoever blocked someone gets none of their messages in any thread.
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import WebSocket from 'ws'
import { call, signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService
const people: Record<'blocker' | 'blocked' | 'third', { token: string; id: number }> = {} as never

beforeAll(async () => {
  svc = await startTestService()
  for (const who of ['blocker', 'blocked', 'third'] as const) {
    const token = await signIn(svc.base, 'new')
    people[who] = { token, id: (await call(svc.base, '/api/account/user/', { token })).body.user_id }
  }
})
afterAll(() => svc.stop())

const group = (creator: string, members: number[]) =>
  call(svc.base, '/api/chat/threads/create/', { method: 'POST', token: creator, body: { thread_type: 'GROUP', name: 'Компания', participant_ids: members } })
const say = (token: string, threadId: number, content: string) =>
  call(svc.base, '/api/chat/messages/send/', { method: 'POST', token, body: { thread_id: threadId, content } })
const contents = async (token: string, threadId: number) =>
  ((await call(svc.base, `/api/chat/threads/${threadId}/messages/`, { token })).body as { content: string }[]).map((m) => m.content)

function opened(token: string): Promise<WebSocket> {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(`${svc.base.replace(/^http/, 'ws')}/ws/chat/?token=${encodeURIComponent(token)}`)
    ws.once('open', () => resolve(ws))
    ws.once('error', reject)
  })
}

describe('blocks in groups', () => {
  it('keeps both sides of a block out of the groups the other creates, and lets a third person gather them', async () => {
    const { blocker, blocked, third } = people
    // A group from before the block: it stays, with its members.
    const before = await group(third.token, [blocker.id, blocked.id])
    expect(before.status).toBe(201)
    await say(blocked.token, before.body.id, 'до блокировки')
    expect((await call(svc.base, `/api/chat/friends/block/${blocked.id}/`, { method: 'POST', token: blocker.token })).status).toBe(200)

    for (const [creator, member] of [[blocked, blocker], [blocker, blocked]]) {
      const res = await group(creator.token, [member.id, third.id])
      expect(res.status).toBe(400)
      expect(res.body.detail).toMatch(/блокировк/)
    }
    expect((await group(third.token, [blocker.id, blocked.id])).status).toBe(201)
  })

  it("hides the blocked member's messages from the blocker in every thread, live and later", async () => {
    const { blocker, blocked, third } = people
    const threads = (await call(svc.base, '/api/chat/threads/', { token: blocker.token })).body as { id: number }[]
    expect(threads.length).toBeGreaterThanOrEqual(2)
    const socket = await opened(blocker.token)
    const heard: string[] = []
    socket.on('message', (data) => heard.push(JSON.parse(data.toString()).content))

    for (const t of threads) {
      await say(third.token, t.id, `от третьего ${t.id}`)
      expect((await say(blocked.token, t.id, `от заблокированного ${t.id}`)).status).toBe(201)
    }
    await new Promise((r) => setTimeout(r, 200))
    for (const t of threads) {
      const seen = await contents(blocker.token, t.id)
      expect(seen).toContain(`от третьего ${t.id}`)
      expect(seen.filter((c) => c.includes('заблокированного') || c === 'до блокировки')).toEqual([])
      // The others in the group see everything.
      expect(await contents(third.token, t.id)).toContain(`от заблокированного ${t.id}`)
    }
    const listed = (await call(svc.base, '/api/chat/threads/', { token: blocker.token })).body as { unread_count: number; last_message?: { content: string } | null }[]
    for (const t of listed) {
      expect(t.last_message?.content ?? '').not.toMatch(/заблокированного/)
      expect(t.unread_count).toBe(1)
    }
    expect(heard.filter((c) => c?.includes('заблокированного'))).toEqual([])
    expect(heard.filter((c) => c?.startsWith('от третьего'))).toHaveLength(threads.length)
    socket.close()
  })
})
