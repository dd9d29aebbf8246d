import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import WebSocket from 'ws'
import { call, signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService
let player: string
let wsBase: string

beforeAll(async () => {
  svc = await startTestService()
  player = await signIn(svc.base, 'player')
  wsBase = svc.base.replace(/^http/, 'ws')
})
afterAll(() => svc.stop())

function closeOf(ws: WebSocket): Promise<{ code: number; reason: string }> {
  return new Promise((resolve) => ws.once('close', (code, reason) => resolve({ code, reason: reason.toString() })))
}

function opened(url: string): Promise<WebSocket> {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(url)
    ws.once('open', () => resolve(ws))
    ws.once('error', reject)
  })
}

function nextFrame(ws: WebSocket): Promise<any> {
  return new Promise((resolve) => ws.once('message', (data) => resolve(JSON.parse(data.toString()))))
}

describe('notification and chat sockets', () => {
  it.each([
    ['/ws/notifications/', ''],
    ['/ws/notifications/', '?token='],
    ['/ws/notifications/', '?token=stale'],
    ['/ws/chat/', ''],
    ['/ws/chat/', '?token=stale'],
  ])('%s%s is refused with close code 4401', async (path, query) => {
    const ws = new WebSocket(wsBase + path + query)
    const { code } = await closeOf(ws)
    expect(code).toBe(4401)
  })

  it('refuses an unknown socket path at the handshake', async () => {
    const ws = new WebSocket(`${wsBase}/ws/other/?token=${player}`)
    const status = await new Promise<number>((resolve) => ws.once('unexpected-response', (_req, res) => resolve(res.statusCode!)))
    expect(status).toBe(404)
  })

  it('pushes a notification to every open socket of its user only', async () => {
    const mine = [await opened(`${wsBase}/ws/notifications/?token=${encodeURIComponent(player)}`), await opened(`${wsBase}/ws/notifications/?token=${player}`)]
    const stranger = await opened(`${wsBase}/ws/notifications/?token=${await signIn(svc.base, 'new')}`)
    let strangerGot = false
    stranger.on('message', () => (strangerGot = true))

    const frames = Promise.all(mine.map(nextFrame))
    const { delivered } = svc.app.notifications.notify(1, { type_code: 'friend_request_accepted', title: 'Заявка принята', body: 'nightowl теперь у тебя в друзьях' })
    expect(delivered).toBe(2)
    for (const frame of await frames) {
      expect(frame).toMatchObject({ type: 'notification', title: 'Заявка принята', body: 'nightowl теперь у тебя в друзьях', type_code: 'friend_request_accepted', is_read: false })
    }

    // The same notification waits in the inbox, unread, first.
    const inbox = await call(svc.base, '/api/notifications/inbox/?page=1&page_size=1&unread=1', { token: player })
    expect(inbox.body.results[0].title).toBe('Заявка принята')
    expect(strangerGot).toBe(false)
    for (const ws of [...mine, stranger]) ws.close()
  })

  it('keeps a chat socket open for a valid token', async () => {
    const ws = await opened(`${wsBase}/ws/chat/?token=${player}`)
    expect(ws.readyState).toBe(WebSocket.OPEN)
    expect(svc.app.chatSockets.count(1)).toBe(1)
    const closed = closeOf(ws)
    ws.close(1000)
    await closed
  })
})

describe('notification inbox', () => {
  it('pages the seeded inbox and counts the unread ones', async () => {
    const token = await signIn(svc.base, 'staff')
    const page = await call(svc.base, '/api/notifications/inbox/?page=1&page_size=3', { token })
    expect(page.body).toMatchObject({ count: 4, page: 1, page_size: 3 })
    expect(page.body.results).toHaveLength(3)
    const unread = await call(svc.base, '/api/notifications/inbox/?page=1&page_size=1&unread=1', { token })
    expect(unread.body.count).toBe(2)

    const id = unread.body.results[0].id
    expect((await call(svc.base, `/api/notifications/inbox/${id}/read/`, { method: 'POST', token })).status).toBe(200)
    expect((await call(svc.base, '/api/notifications/inbox/?unread=1', { token })).body.count).toBe(1)
    const all = await call(svc.base, '/api/notifications/inbox/read-all/', { method: 'POST', token })
    expect(all.body.updated).toBe(1)
    expect((await call(svc.base, '/api/notifications/inbox/?unread=1', { token })).body.count).toBe(0)
  })

  it("cannot mark another user's notification read", async () => {
    const theirs = (await call(svc.base, '/api/notifications/inbox/', { token: player })).body.results[0].id
    const token = await signIn(svc.base, 'new')
    expect((await call(svc.base, `/api/notifications/inbox/${theirs}/read/`, { method: 'POST', token })).status).toBe(404)
  })
})
