// What one user's sockets may cost the service: frames are bounded in size and rate, a user
// opens a bounded number of sockets, and a frame's text passes the checks a REST body passes.
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import WebSocket from 'ws'
import { FRAME_BURST, MAX_SOCKETS_PER_USER, SOCKET_MAX_PAYLOAD } from '../src/sockets/limits.js'
import { call, signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService
let player: string
let wsBase: string
let threadId: number

beforeAll(async () => {
  svc = await startTestService()
  player = await signIn(svc.base, 'player')
  wsBase = svc.base.replace(/^http/, 'ws')
  const staffId = svc.app.db.prepare("SELECT id FROM users WHERE nickname = 'moderator'").pluck().get() as number
  const thread = await call(svc.base, '/api/chat/threads/create/', {
    method: 'POST',
    token: player,
    body: { thread_type: 'DIRECT', participant_ids: [staffId] },
  })
  threadId = thread.body.id
})
afterAll(() => svc.stop())

function opened(path: string, token = player): Promise<WebSocket> {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(`${wsBase}${path}?token=${encodeURIComponent(token)}`)
    ws.once('open', () => resolve(ws))
    ws.once('error', reject)
  })
}

function closeOf(ws: WebSocket): Promise<number> {
  return new Promise((resolve) => ws.once('close', (code) => resolve(code)))
}

const stored = (content: string) =>
  svc.app.db.prepare('SELECT COUNT(*) FROM messages WHERE thread_id = ? AND content = ?').pluck().get(threadId, content) as number

async function until(check: () => boolean, ms = 5000) {
  const end = Date.now() + ms
  while (!check()) {
    if (Date.now() > end) throw new Error('timed out')
    await new Promise((r) => setTimeout(r, 10))
  }
}

const settle = () => new Promise((r) => setTimeout(r, 150))

describe('chat socket limits', () => {
  it('stores no text over the socket that REST refuses', async () => {
    const ws = await opened('/ws/chat/')
    const table = ['нуль\u0000внутри', 'одинокий \ud800 суррогат']
    for (const content of table) {
      const rest = await call(svc.base, '/api/chat/messages/send/', { method: 'POST', token: player, body: { thread_id: threadId, content } })
      expect(rest.status, JSON.stringify(content)).toBe(400)
      ws.send(JSON.stringify({ type: 'chat_message', thread_id: threadId, content }))
    }
    // Frames are handled in order: once the clean one is stored, the ones before it were judged.
    ws.send(JSON.stringify({ type: 'chat_message', thread_id: threadId, content: 'чистый текст' }))
    await until(() => stored('чистый текст') === 1)
    for (const content of table) expect(stored(content), JSON.stringify(content)).toBe(0)
    ws.close()
  })

  it('closes a socket that sends a frame over the size limit', async () => {
    const ws = await opened('/ws/chat/')
    const closed = closeOf(ws)
    ws.send(JSON.stringify({ type: 'chat_message', thread_id: threadId, content: 'я'.repeat(SOCKET_MAX_PAYLOAD) }))
    expect(await closed).toBe(1009)
  })

  // Runs last of the player's: it spends the allowance the player's sockets share.
  it('drops frames beyond the allowance at once, says so once, and closes a client that keeps on', async () => {
    const ws = await opened('/ws/chat/')
    const errors: unknown[] = []
    ws.on('message', (data) => {
      const frame = JSON.parse(data.toString())
      if (frame.type === 'error') errors.push(frame)
    })
    for (let i = 0; i < 100; i++) ws.send(JSON.stringify({ type: 'chat_message', thread_id: threadId, content: 'поток' }))
    await until(() => errors.length > 0)
    await settle()
    expect(stored('поток')).toBeGreaterThan(FRAME_BURST / 2)
    expect(stored('поток')).toBeLessThan(FRAME_BURST + 10)
    expect(errors).toEqual([expect.objectContaining({ type: 'error', code: 'rate_limited' })])
    expect(ws.readyState).toBe(WebSocket.OPEN)

    const closed = closeOf(ws)
    for (let i = 0; i < 400 && ws.readyState === WebSocket.OPEN; i++) ws.send(JSON.stringify({ type: 'typing', thread_id: threadId, is_typing: true }))
    expect(await closed).toBe(1008)

    // A new socket shares the spent allowance: reconnecting buys no second burst.
    const storedBefore = stored('поток')
    const again = await opened('/ws/chat/')
    for (let i = 0; i < 50; i++) again.send(JSON.stringify({ type: 'chat_message', thread_id: threadId, content: 'поток' }))
    await settle()
    expect(stored('поток') - storedBefore).toBeLessThan(FRAME_BURST / 2)
    again.close()
  })

  it("refuses a user's socket beyond the limit on each channel, and lets another in once one closes", async () => {
    for (const path of ['/ws/chat/', '/ws/notifications/']) {
      const token = await signIn(svc.base, 'new')
      const sockets = await Promise.all(Array.from({ length: MAX_SOCKETS_PER_USER }, () => opened(path, token)))
      const extra = await opened(path, token)
      expect(await closeOf(extra), path).toBe(4429)
      const gone = closeOf(sockets[0])
      sockets[0].close()
      await gone
      await settle()
      const again = await opened(path, token)
      expect(again.readyState).toBe(WebSocket.OPEN)
      for (const ws of [...sockets, again]) ws.close()
    }
  })


})
