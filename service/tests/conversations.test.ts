import { existsSync, readdirSync } from 'node:fs'
import path from 'node:path'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import WebSocket from 'ws'
import { chatMediaDir } from '../src/chat/uploads.js'
import { call, signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService
let player: string
let staff: string
let newcomer: string
let wsBase: string
let staffId: number
let playerId: number

beforeAll(async () => {
  svc = await startTestService()
  player = await signIn(svc.base, 'player')
  staff = await signIn(svc.base, 'staff')
  newcomer = await signIn(svc.base, 'new')
  wsBase = svc.base.replace(/^http/, 'ws')
  const id = (nick: string) => (svc.app.db.prepare('SELECT id FROM users WHERE nickname = ?').get(nick) as { id: number }).id
  playerId = id('player')
  staffId = id('moderator')
})
afterAll(() => svc.stop())

function socket(token: string): Promise<WebSocket> {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(`${wsBase}/ws/chat/?token=${encodeURIComponent(token)}`)
    ws.once('open', () => resolve(ws))
    ws.once('error', reject)
  })
}

/** Every frame a socket receives, kept in order. */
function collect(ws: WebSocket): any[] {
  const frames: any[] = []
  ws.on('message', (data) => frames.push(JSON.parse(data.toString())))
  return frames
}

async function until(check: () => boolean, ms = 2000) {
  const end = Date.now() + ms
  while (!check()) {
    if (Date.now() > end) throw new Error('timed out')
    await new Promise((r) => setTimeout(r, 10))
  }
}

async function directThread(a: string, otherId: number): Promise<number> {
  const res = await call(svc.base, '/api/chat/threads/create/', { method: 'POST', token: a, body: { thread_type: 'DIRECT', participant_ids: [otherId] } })
  expect([200, 201]).toContain(res.status)
  return res.body.id
}

function upload(token: string, kind: 'image' | 'gif', bytes: Uint8Array, threadId: number | null, name = 'pic') {
  const form = new FormData()
  form.append(kind, new Blob([new Uint8Array(bytes)]), name)
  if (threadId !== null) form.append('thread_id', String(threadId))
  return fetch(`${svc.base}/api/chat/messages/upload-${kind}/`, { method: 'POST', headers: { Authorization: `Bearer ${token}` }, body: form }).then(
    async (res) => ({ status: res.status, body: (await res.json()) as any }),
  )
}

const GIF = Buffer.from('GIF89a')
const PNG = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])
const sized = (head: Buffer, size: number) => {
  const bytes = new Uint8Array(size)
  bytes.set(head)
  return bytes
}

describe('threads and their messages', () => {
  it('pages messages back from the newest, each page oldest first', async () => {
    // Thread 1 holds 24 messages between the player and nightowl.
    const first = await call(svc.base, '/api/chat/threads/1/messages/?limit=10&offset=0', { token: player })
    const second = await call(svc.base, '/api/chat/threads/1/messages/?limit=10&offset=10', { token: player })
    const last = await call(svc.base, '/api/chat/threads/1/messages/?limit=10&offset=20', { token: player })
    expect([first.body.length, second.body.length, last.body.length]).toEqual([10, 10, 4])
    const ids = [...last.body, ...second.body, ...first.body].map((m: any) => m.id)
    expect(ids).toEqual([...ids].sort((a, b) => a - b))
    expect(new Set(ids).size).toBe(24)
    expect(first.body[0]).toMatchObject({ thread: 1, sender_info: { nickname: expect.any(String) }, message_type: 'TEXT', attachments: [] })
  })

  it.each([
    ['someone else\'s thread', '/api/chat/threads/4/', 404],
    ['someone else\'s messages', '/api/chat/threads/4/messages/', 404],
    ['an unknown thread', '/api/chat/threads/999/', 404],
  ])('hides %s', async (_what, path, status) => {
    const res = await call(svc.base, path, { token: player })
    expect(res.status).toBe(status)
    expect(res.body.error).toBe('Беседа не найдена.')
  })

  it('keeps one direct thread per pair and checks group members', async () => {
    const a = await directThread(staff, playerId)
    expect(await directThread(player, staffId)).toBe(a)
    const group = (body: object) => call(svc.base, '/api/chat/threads/create/', { method: 'POST', token: player, body })
    expect((await group({ thread_type: 'GROUP', name: 'Двое', participant_ids: [staffId] })).body.error).toBe('Для группы нужно минимум два участника.')
    expect((await group({ thread_type: 'GROUP', name: '  ', participant_ids: [staffId, 3] })).status).toBe(400)
    const made = await group({ thread_type: 'GROUP', name: 'Трое', participant_ids: [staffId, 3] })
    expect(made.status).toBe(201)
    expect(made.body).toMatchObject({ thread_type: 'GROUP', name: 'Трое', unread_count: 0, last_message: null })
    expect(made.body.participants.sort()).toEqual([playerId, staffId, 3].sort())
  })

  it('refuses a message into a blocked direct thread with 400, since a 403 from this root means the session ended', async () => {
    const threadId = await directThread(player, staffId)
    const block = svc.app.db.prepare("INSERT INTO blocks (user_id, blocked_user_id, created_at) VALUES (?, ?, '2026-01-01T00:00:00Z')").run(staffId, playerId)
    try {
      const sent = await call(svc.base, '/api/chat/messages/send/', { method: 'POST', token: player, body: { thread_id: threadId, content: 'привет' } })
      expect(sent.status).toBe(400)
      expect(sent.body.error).toBe('Вы не можете отправлять сообщения этому пользователю.')
    } finally {
      svc.app.db.prepare('DELETE FROM blocks WHERE id = ?').run(block.lastInsertRowid)
    }
  })
})

describe('live channel', () => {
  it('echoes a REST message to the sender, tells the other member, relays typing and read reports', async () => {
    const threadId = await directThread(player, staffId)
    const mine = await socket(player)
    const theirs = await socket(staff)
    const [myFrames, theirFrames] = [collect(mine), collect(theirs)]

    theirs.send(JSON.stringify({ type: 'typing', thread_id: threadId, is_typing: true }))
    await until(() => myFrames.length === 1)
    expect(myFrames[0]).toEqual({ type: 'typing', thread_id: threadId, user_id: staffId, user_nickname: 'moderator', is_typing: true })

    const sent = await call(svc.base, '/api/chat/messages/send/', { method: 'POST', token: player, body: { thread_id: threadId, content: '  привет  ' } })
    expect(sent.status).toBe(201)
    expect(sent.body).toMatchObject({ content: 'привет', sender: playerId, is_read: false })
    await until(() => myFrames.length === 2 && theirFrames.length === 1)
    for (const frame of [myFrames[1], theirFrames[0]]) {
      expect(frame).toMatchObject({ type: 'new_message', thread_id: threadId, message_id: sent.body.id, sender_id: playerId, content: 'привет' })
    }

    theirs.send(JSON.stringify({ type: 'mark_read', message_id: sent.body.id }))
    await until(() => myFrames.length === 3)
    expect(myFrames[2]).toMatchObject({ type: 'message_read', message_id: sent.body.id })
    const page = await call(svc.base, `/api/chat/threads/${threadId}/messages/`, { token: player })
    expect(page.body.at(-1)).toMatchObject({ id: sent.body.id, is_read: true })
    // The typing signal never comes back to its sender.
    expect(theirFrames.filter((f) => f.type === 'typing')).toEqual([])
    mine.close()
    theirs.close()
  })

  it('stores a "chat_message" frame, answers a refused one with its reason and drops malformed ones, without closing', async () => {
    const threadId = await directThread(player, staffId)
    const ws = await socket(player)
    const frames = collect(ws)
    const refused = [
      [{ thread_id: 4, content: 'чужая', client_id: 'c-1' }, 'Беседа не найдена.'],
      [{ thread_id: threadId, content: '   ', client_id: 'c-2' }, 'Сообщение не может быть пустым.'],
      [{ thread_id: threadId, content: 'я'.repeat(5001) }, 'Сообщение не может быть длиннее 5000 символов.'],
    ] as const
    for (const bad of ['not json', '[]', JSON.stringify({ type: 'chat_message', thread_id: 'x', content: 'без беседы' })]) ws.send(bad)
    for (const [frame] of refused) ws.send(JSON.stringify({ type: 'chat_message', ...frame }))
    ws.send(JSON.stringify({ type: 'chat_message', thread_id: threadId, content: 'по сокету' }))
    await until(() => frames.length >= 4)
    await new Promise((r) => setTimeout(r, 50))
    expect(frames).toEqual([
      ...refused.map(([frame, error]) => ({ type: 'error', error, thread_id: frame.thread_id, ...('client_id' in frame ? { client_id: frame.client_id } : {}) })),
      expect.objectContaining({ type: 'new_message', content: 'по сокету' }),
    ])
    expect(ws.readyState).toBe(WebSocket.OPEN)
    ws.close()
  })

  it('tells each member of a read report the newest of their own messages the reader has now read', async () => {
    const newcomerId = (await call(svc.base, '/api/account/user/', { token: newcomer })).body.user_id as number
    const threadId = await call(svc.base, '/api/chat/threads/create/', {
      method: 'POST',
      token: player,
      body: { thread_type: 'GROUP', name: 'Трое читают', participant_ids: [staffId, newcomerId] },
    }).then((r) => r.body.id as number)
    const say = async (token: string, content: string) =>
      (await call(svc.base, '/api/chat/messages/send/', { method: 'POST', token, body: { thread_id: threadId, content } })).body.id as number
    // Everyone has the chat open, so nobody is sent a reminder.
    const [playerWs, staffWs, newcomerWs] = [await socket(player), await socket(staff), await socket(newcomer)]
    const reads = (ws: WebSocket) => {
      const frames = collect(ws)
      return () => frames.filter((f) => f.type === 'message_read')
    }
    const [playerReads, staffReads] = [reads(playerWs), reads(staffWs)]
    const mine = [await say(player, 'раз'), await say(player, 'два')]
    const moderators = await say(staff, 'три')

    newcomerWs.send(JSON.stringify({ type: 'mark_read', message_id: moderators }))
    await until(() => playerReads().length === 1 && staffReads().length === 1)
    expect(playerReads()[0]).toEqual({ type: 'message_read', message_id: mine[1], thread_id: threadId, user_id: newcomerId })
    expect(staffReads()[0]).toEqual({ type: 'message_read', message_id: moderators, thread_id: threadId, user_id: newcomerId })

    // Read up to an earlier message: the mark does not move back, nobody hears of it.
    newcomerWs.send(JSON.stringify({ type: 'mark_read', message_id: mine[0] }))
    const later = await say(staff, 'четыре')
    newcomerWs.send(JSON.stringify({ type: 'mark_read', message_id: later }))
    await until(() => playerReads().length === 2)
    // Nothing of the player's in the newly read part: they hear of the message itself.
    expect(playerReads()[1]).toEqual({ type: 'message_read', message_id: later, thread_id: threadId, user_id: newcomerId })
    for (const ws of [playerWs, staffWs, newcomerWs]) ws.close()
  })

  it('reminds a member with no chat open once per run of unread messages', async () => {
    const newcomerId = (await call(svc.base, '/api/account/user/', { token: newcomer })).body.user_id as number
    const threadId = await directThread(player, newcomerId)
    const reminders = () =>
      (svc.app.db.prepare("SELECT data FROM notifications WHERE user_id = ? AND type_code = 'chat_unread_reminder'").all(newcomerId) as { data: string }[]).map((r) => JSON.parse(r.data))
    for (const text of ['раз', 'два']) {
      await call(svc.base, '/api/chat/messages/send/', { method: 'POST', token: player, body: { thread_id: threadId, content: text } })
    }
    expect(reminders()).toEqual([{ thread_id: threadId }])
  })
})

describe('uploads', () => {
  const MiB = 1024 * 1024
  it.each([
    ['image', 'PNG', PNG, 5 * MiB, 201],
    ['image', 'PNG', PNG, 5 * MiB + 1, 413],
    ['gif', 'GIF', GIF, 10 * MiB, 201],
    ['gif', 'GIF', GIF, 10 * MiB + 1, 413],
    ['gif', 'PNG', PNG, 100, 415],
    ['image', 'SVG', Buffer.from('<svg xmlns="http://www.w3.org/2000/svg"/>'), 100, 415],
  ] as const)('%s upload of a %s file of %i bytes answers %i', async (kind, _type, head, size, status) => {
    const res = await upload(player, kind, sized(head, size), 1)
    expect(res.status).toBe(status)
    if (status === 413) expect(res.body.error).toBe(kind === 'gif' ? 'Файл слишком большой. Максимум 10 МБ' : 'Файл слишком большой. Максимум 5 МБ')
    if (status === 201) expect(res.body.media).toMatchObject({ media_type: kind === 'gif' ? 'GIF' : 'IMAGE', size, status: 'DRAFT' })
  })

  it('stores the file under the data folder, serves it and attaches it to one message only', async () => {
    const before = existsSync(chatMediaDir(svc.dataDir)) ? readdirSync(chatMediaDir(svc.dataDir)).length : 0
    const { body } = await upload(player, 'image', sized(PNG, 64), 1, 'снимок.png')
    expect(readdirSync(chatMediaDir(svc.dataDir))).toHaveLength(before + 1)
    expect(path.basename(body.media.secure_url)).toMatch(/^[0-9a-f]{32}\.png$/)
    const file = await fetch(svc.base + body.media.secure_url)
    expect(file.headers.get('content-type')).toBe('image/png')
    expect((await file.arrayBuffer()).byteLength).toBe(64)
    // The social pages drop "media/" from the path: the same picture answers there too.
    const social = await fetch(svc.base + body.media.secure_url.replace(/^\/media/, ''))
    expect([social.status, (await social.arrayBuffer()).byteLength]).toEqual([200, 64])
    expect((await fetch(`${svc.base}/avatars/${playerId}.svg`)).headers.get('content-type')).toContain('image/svg+xml')

    const send = () => call(svc.base, '/api/chat/messages/send/', { method: 'POST', token: player, body: { thread_id: 1, attachments: [body.media.id] } })
    const sent = await send()
    expect(sent.body).toMatchObject({ message_type: 'IMAGE', attachments: [{ id: body.media.id, original_name: 'снимок.png', status: 'SENT' }] })
    expect((await send()).body.error).toBe('Вложение не найдено.')
  })

  it('refuses a file for a thread the uploader is not in, and a form without a thread', async () => {
    expect((await upload(player, 'image', sized(PNG, 10), 4)).status).toBe(404)
    expect((await upload(player, 'image', sized(PNG, 10), null)).status).toBe(400)
  })
})
