import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { ref } from 'vue'
import { withTestServer } from '../../tests/support/testServer'
import { FakeSocket } from '../../tests/support/fakeSocket'
import { useAuthStore } from '@/core/stores/auth'
import { useChatStore } from '../stores/chat'
import { useChatSocket } from './useChatSocket'
import { useUnsentStore } from '../stores/unsent'
import { MAX_MESSAGE_LENGTH, TOO_LONG } from './limits'
import {
  CONNECTION_LOST,
  ECHO_TIMEOUT_MS,
  FRAME_TOO_BIG,
  INTERRUPTED,
  NOT_CONFIRMED,
  PAGE_SIZE,
  SEND_FAILED,
  useConversation,
} from './useConversation'

const server = withTestServer()
const ME = 1
const THREAD = 5

const message = (id: number, sender = 2, extra: Record<string, unknown> = {}) => ({
  id,
  thread: THREAD,
  sender,
  content: `сообщение ${id}`,
  timestamp: new Date(Date.UTC(2026, 0, 1, 0, id)).toISOString(),
  ...extra,
})
const frame = (id: number, sender: number, content: string, thread = THREAD) => ({
  type: 'new_message',
  thread_id: thread,
  message_id: id,
  sender_id: sender,
  sender_nickname: sender === ME ? 'player' : 'nightowl',
  content,
  message_type: 'TEXT',
  timestamp: new Date().toISOString(),
})

function setup({ connected }: { connected: boolean }) {
  const socket = useChatSocket({ WebSocketImpl: FakeSocket as unknown as typeof WebSocket })
  socket.connect()
  if (connected) FakeSocket.last().open()
  const conv = useConversation({ threadId: ref(THREAD), ownId: ref(ME), socket, blocked: ref(false) })
  return { socket, conv, wire: FakeSocket.last() }
}

const sentFrames = (wire: FakeSocket) => wire.sent.map((s) => JSON.parse(s))
const restSends = () => server.received.filter((r) => r.path === '/api/chat/messages/send/')

beforeEach(() => {
  FakeSocket.made = []
  localStorage.clear()
  setActivePinia(createPinia())
  useAuthStore().setToken('tok')
  vi.spyOn(console, 'log').mockImplementation(() => {})
  vi.spyOn(console, 'warn').mockImplementation(() => {})
  server.on(`GET /api/chat/threads/${THREAD}/`, { status: 200, body: { id: THREAD, thread_type: 'DIRECT', participants: [ME, 2] } })
  server.on(`GET /api/chat/threads/${THREAD}/messages/`, { status: 200, body: [message(3), message(1, ME), message(2)] })
})
afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
})

describe('loading', () => {
  it('shows the newest page oldest first and loads older pages with a growing offset', async () => {
    const { conv } = setup({ connected: false })
    const page = (from: number) => Array.from({ length: PAGE_SIZE }, (_, i) => message(from - i))
    server.on(`GET /api/chat/threads/${THREAD}/messages/`, (req) => {
      const offset = Number(new URL(req.path, 'http://x').searchParams.get('offset'))
      return { status: 200, body: offset === 0 ? page(120) : offset === 50 ? page(70) : [message(20), message(19)] }
    })
    expect(await conv.load()).toBe(true)
    expect(conv.messages.value.map((m) => m.id)).toEqual(Array.from({ length: 50 }, (_, i) => 71 + i))
    expect(conv.hasOlder.value).toBe(true)
    expect(await conv.loadOlder()).toBe(50)
    expect(await conv.loadOlder()).toBe(2)
    expect(conv.hasOlder.value).toBe(false)
    expect(await conv.loadOlder()).toBe(0)
    const ids = conv.messages.value.map((m) => Number(m.id))
    expect(ids[0]).toBe(19)
    expect(ids).toEqual([...ids].sort((a, b) => a - b))
    expect(server.received.filter((r) => r.path.includes('/messages/?')).map((r) => r.path.split('?')[1])).toEqual([
      'limit=50&offset=0',
      'limit=50&offset=50',
      'limit=50&offset=100',
    ])
  })

  it('answers false for a thread the service does not show', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    server.on(`GET /api/chat/threads/${THREAD}/`, { status: 404, body: { error: 'Беседа не найдена.' } })
    expect(await setup({ connected: false }).conv.load()).toBe(false)
  })
})

describe('frames', () => {
  it.each([
    ['from the player', { type: 'typing', thread_id: THREAD, user_id: ME, user_nickname: 'player', is_typing: true }],
    ['from the player as text', { type: 'typing', thread_id: THREAD, user_id: '1', user_nickname: 'player', is_typing: true }],
    ['for another thread', { type: 'typing', thread_id: 6, user_id: 2, user_nickname: 'nightowl', is_typing: true }],
  ])('ignores a typing frame %s', async (_case, typing) => {
    const { conv } = setup({ connected: true })
    await conv.load()
    conv.onFrame(typing)
    expect(conv.typing.value).toEqual([])
  })

  it('adds and removes a typist once', async () => {
    const { conv } = setup({ connected: true })
    await conv.load()
    const typing = (is: boolean) => conv.onFrame({ type: 'typing', thread_id: THREAD, user_id: 2, user_nickname: 'nightowl', is_typing: is })
    typing(true)
    typing(true)
    expect(conv.typing.value).toEqual([{ id: 2, nickname: 'nightowl' }])
    typing(false)
    expect(conv.typing.value).toEqual([])
  })

  it('appends a new message of the open thread once, reports it read on the socket and clears the unread count', async () => {
    const { conv, wire } = setup({ connected: true })
    const chat = useChatStore()
    chat.setThreads([{ id: THREAD, unread_count: 4 }])
    await conv.load()
    conv.onFrame(frame(9, 2, 'живое'))
    conv.onFrame(frame(9, 2, 'живое'))
    conv.onFrame(frame(10, 2, 'чужая беседа', 6))
    expect(conv.messages.value.map((m) => m.id)).toEqual([1, 2, 3, 9])
    expect(sentFrames(wire)).toEqual([{ type: 'mark_read', message_id: 9 }])
    expect(chat.threads[0].unread_count).toBe(0)
    conv.onFrame({ type: 'message_read', message_id: 1 })
    expect(conv.messages.value.find((m) => m.id === 1)?.is_read).toBe(true)
  })
})

describe('sending', () => {
  const bubbles = (conv: ReturnType<typeof setup>['conv']) => conv.outgoing.value.map((o) => [o.content, o.state, o.reason])
  const kept = () => useUnsentStore().messagesOf(ME, THREAD).map((k) => [k.content, k.reason])

  it('goes by REST when the socket is down: the bubble shows at once and gives way to the stored message', async () => {
    server.on('POST /api/chat/messages/send/', { status: 201, body: message(4, ME, { content: 'по REST' }), delayMs: 50 })
    const { conv, wire } = setup({ connected: false })
    await conv.load()
    const sent = conv.send('  по REST  ', [])
    expect(bubbles(conv)).toEqual([['по REST', 'sending', null]])
    expect(kept()).toEqual([['по REST', null]])
    await sent
    expect(JSON.parse(restSends()[0].body)).toEqual({ thread_id: THREAD, content: 'по REST', attachments: [] })
    expect(conv.messages.value.at(-1)?.content).toBe('по REST')
    expect(conv.outgoing.value).toEqual([])
    expect(kept()).toEqual([])
    expect(wire.sent).toEqual([])
  })

  it('keeps a message REST refuses in its bubble with the reason, and sends it again on "Повторить"', async () => {
    server.on('POST /api/chat/messages/send/', { status: 400, body: { error: 'Вы не можете отправлять сообщения этому пользователю.' } })
    const { conv } = setup({ connected: false })
    await conv.load()
    const localId = await conv.send('x', [])
    expect(bubbles(conv)).toEqual([['x', 'failed', 'Вы не можете отправлять сообщения этому пользователю.']])
    expect(kept()).toEqual([['x', 'Вы не можете отправлять сообщения этому пользователю.']])

    server.on('POST /api/chat/messages/send/', { status: 201, body: message(8, ME, { content: 'x' }) })
    await conv.retry(localId!)
    expect(conv.outgoing.value).toEqual([])
    expect(kept()).toEqual([])
    expect(conv.messages.value.at(-1)).toMatchObject({ id: 8, content: 'x' })
  })

  it('refuses a message over the service\'s limit before sending anything', async () => {
    const { conv, wire } = setup({ connected: true })
    await conv.load()
    const long = 'я'.repeat(MAX_MESSAGE_LENGTH + 1)
    expect(conv.refusal(long, [])).toBe(TOO_LONG)
    expect(conv.refusal(` ${'я'.repeat(MAX_MESSAGE_LENGTH)} `, [])).toBeNull()
    expect(await conv.send(long, [])).toBeNull()
    expect(conv.outgoing.value).toEqual([])
    expect(wire.sent).toEqual([])
    expect(restSends()).toHaveLength(0)
  })

  it('sends on the socket once and settles the bubble with the echo', async () => {
    const { conv, wire } = setup({ connected: true })
    await conv.load()
    const localId = await conv.send('по сокету', [])
    expect(sentFrames(wire)).toEqual([{ type: 'chat_message', thread_id: THREAD, content: 'по сокету', attachments: [], client_id: localId }])
    expect(bubbles(conv)).toEqual([['по сокету', 'sending', null]])
    expect(conv.messages.value).toHaveLength(3)
    conv.onFrame(frame(7, ME, 'по сокету'))
    expect(conv.outgoing.value).toEqual([])
    expect(kept()).toEqual([])
    expect(conv.messages.value.filter((m) => m.content === 'по сокету')).toHaveLength(1)
    expect(restSends()).toHaveLength(0)
  })

  it.each([
    ['an error frame naming it', (w: FakeSocket, id: string) => w.receive(JSON.stringify({ type: 'error', error: TOO_LONG, thread_id: THREAD, client_id: id })), TOO_LONG],
    ['an error frame without a client id', (w: FakeSocket) => w.receive(JSON.stringify({ type: 'error', error: 'Беседа не найдена.' })), 'Беседа не найдена.'],
    ['an error frame without a reason', (w: FakeSocket, id: string) => w.receive(JSON.stringify({ type: 'error', client_id: id })), SEND_FAILED],
    ['a close for a frame too big', (w: FakeSocket) => w.drop(1009), FRAME_TOO_BIG],
    ['a dropped connection', (w: FakeSocket) => w.drop(1006), CONNECTION_LOST],
  ])('shows a socket message as not sent after %s, at once', async (_case, answer, reason) => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const { conv, socket, wire } = setup({ connected: true })
    socket.onClose((close) => conv.onSocketClosed(close))
    socket.onMessage((f) => conv.onFrame(f))
    await conv.load()
    const localId = (await conv.send('отказ', []))!
    answer(wire, localId)
    expect(bubbles(conv)).toEqual([['отказ', 'failed', reason]])
    expect(kept()).toEqual([['отказ', reason]])
  })

  it('leaves a socket message without an answer for 10 s not sent, and a late echo still settles it', async () => {
    const { conv, wire } = setup({ connected: true })
    await conv.load()
    vi.useFakeTimers()
    await conv.send('молчание', [])
    await vi.advanceTimersByTimeAsync(ECHO_TIMEOUT_MS)
    expect(bubbles(conv)).toEqual([['молчание', 'failed', NOT_CONFIRMED]])
    await vi.advanceTimersByTimeAsync(60_000)
    expect(sentFrames(wire).filter((f) => f.type === 'chat_message')).toHaveLength(1)
    expect(restSends()).toHaveLength(0)
    vi.useRealTimers()
    conv.onFrame(frame(7, ME, 'молчание'))
    expect(conv.outgoing.value).toEqual([])
  })

  it('lets a refusal fail only the message it names while later ones still wait', async () => {
    const { conv } = setup({ connected: true })
    await conv.load()
    const first = (await conv.send('первое', []))!
    await conv.send('второе', [])
    conv.onFrame({ type: 'error', error: 'Нельзя.', client_id: first })
    expect(bubbles(conv)).toEqual([
      ['первое', 'failed', 'Нельзя.'],
      ['второе', 'sending', null],
    ])
  })

  it('falls back to REST when the socket closed after the page opened', async () => {
    server.on('POST /api/chat/messages/send/', { status: 201, body: message(4, ME) })
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const { conv, wire } = setup({ connected: true })
    await conv.load()
    wire.drop()
    await conv.send('после обрыва', [])
    expect(restSends()).toHaveLength(1)
    expect(wire.sent).toEqual([])
  })
})

describe('after a reload', () => {
  it('shows what was not sent as not sent, and drops what arrived after all', async () => {
    const unsent = useUnsentStore()
    const at = Date.UTC(2026, 0, 1, 0, 0)
    unsent.keep(ME, THREAD, { localId: 'a', content: 'отказано', attachments: [], createdAt: at, reason: 'Нельзя.' })
    unsent.keep(ME, THREAD, { localId: 'b', content: 'в пути', attachments: [], createdAt: at, reason: null })
    unsent.keep(ME, THREAD, { localId: 'c', content: 'дошло', attachments: [], createdAt: at, reason: null })
    unsent.keep(ME, 6, { localId: 'd', content: 'в другой беседе', attachments: [], createdAt: at, reason: null })
    server.on(`GET /api/chat/threads/${THREAD}/messages/`, { status: 200, body: [message(3), message(4, ME, { content: 'дошло' })] })
    const { conv } = setup({ connected: false })
    await conv.load()
    expect(conv.outgoing.value.map((o) => [o.content, o.state, o.reason])).toEqual([
      ['отказано', 'failed', 'Нельзя.'],
      ['в пути', 'failed', INTERRUPTED],
    ])
    expect(unsent.messagesOf(ME, THREAD).map((k) => k.localId)).toEqual(['a', 'b'])
    expect(unsent.messagesOf(ME, 6)).toHaveLength(1)

    conv.discard(conv.outgoing.value[0].localId)
    expect(unsent.messagesOf(ME, THREAD).map((k) => k.localId)).toEqual(['b'])
  })
})

describe('read reports', () => {
  it('marks every own message up to the one named read, and nothing after it', async () => {
    server.on(`GET /api/chat/threads/${THREAD}/messages/`, {
      status: 200,
      body: [message(1, ME), message(2, ME), message(3), message(4, ME), message(5, ME)],
    })
    const { conv } = setup({ connected: true })
    await conv.load()
    conv.onFrame({ type: 'message_read', message_id: 4, thread_id: THREAD, user_id: 2 })
    conv.onFrame({ type: 'message_read', message_id: 5, thread_id: 6, user_id: 2 })
    expect(conv.messages.value.map((m) => [m.id, m.is_read ?? false])).toEqual([
      [1, true],
      [2, true],
      [3, false],
      [4, true],
      [5, false],
    ])
  })

  it('reads the newest page again after the socket was away', async () => {
    const { conv } = setup({ connected: true })
    await conv.load()
    await conv.send('пока не было связи', [])
    conv.onSocketClosed({ code: 1006 })
    server.on(`GET /api/chat/threads/${THREAD}/messages/`, {
      status: 200,
      body: [message(1, ME, { is_read: true }), message(2), message(3), message(4), message(5, ME, { content: 'пока не было связи' })],
    })
    await conv.catchUp()
    expect(conv.messages.value.map((m) => m.id)).toEqual([1, 2, 3, 4, 5])
    expect(conv.messages.value[0].is_read).toBe(true)
    expect(conv.outgoing.value).toEqual([])
    expect(sentFrames(FakeSocket.last()).filter((f) => f.type === 'mark_read')).toEqual([{ type: 'mark_read', message_id: 4 }])
  })
})
