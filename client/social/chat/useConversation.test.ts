import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { ref } from 'vue'
import { withTestServer } from '../../tests/support/testServer'
import { FakeSocket } from '../../tests/support/fakeSocket'
import { useAuthStore } from '@/core/stores/auth'
import { useChatStore } from '../stores/chat'
import { useChatSocket } from './useChatSocket'
import { ECHO_TIMEOUT_MS, PAGE_SIZE, useConversation } from './useConversation'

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
  it('goes by REST when the socket is down, showing the stored message at once', async () => {
    server.on('POST /api/chat/messages/send/', { status: 201, body: message(4, ME, { content: 'по REST' }) })
    const { conv, wire } = setup({ connected: false })
    await conv.load()
    expect(await conv.send('  по REST  ', [])).toEqual({ error: null, localId: null })
    expect(JSON.parse(restSends()[0].body)).toEqual({ thread_id: THREAD, content: 'по REST', attachments: [] })
    expect(conv.messages.value.at(-1)?.content).toBe('по REST')
    expect(wire.sent).toEqual([])
  })

  it('hands back the service\'s reason when REST refuses', async () => {
    server.on('POST /api/chat/messages/send/', { status: 400, body: { error: 'Сообщение не может быть пустым.' } })
    const { conv } = setup({ connected: false })
    await conv.load()
    expect((await conv.send('x', [])).error).toBe('Сообщение не может быть пустым.')
  })

  it('sends on the socket once, waits for the echo without resending, and marks it unconfirmed after 10 s', async () => {
    const { conv, wire } = setup({ connected: true })
    await conv.load()
    vi.useFakeTimers()
    const { localId } = await conv.send('по сокету', [])
    expect(localId).not.toBeNull()
    // Not shown as a message until the service's echo arrives.
    expect(conv.messages.value).toHaveLength(3)
    await vi.advanceTimersByTimeAsync(ECHO_TIMEOUT_MS)
    expect(conv.unconfirmed.value.map((o) => o.content)).toEqual(['по сокету'])
    await vi.advanceTimersByTimeAsync(60_000)
    expect(sentFrames(wire).filter((f) => f.type === 'chat_message')).toHaveLength(1)
    expect(restSends()).toHaveLength(0)
    vi.useRealTimers()

    // A late echo confirms it: shown once, nothing left to retry.
    conv.onFrame(frame(7, ME, 'по сокету'))
    expect(conv.outgoing.value).toEqual([])
    expect(conv.messages.value.filter((m) => m.content === 'по сокету')).toHaveLength(1)
  })

  it('sends an unconfirmed message again by REST only when asked', async () => {
    server.on('POST /api/chat/messages/send/', { status: 201, body: message(8, ME, { content: 'ещё раз' }) })
    const { conv } = setup({ connected: true })
    await conv.load()
    vi.useFakeTimers()
    const { localId } = await conv.send('ещё раз', [])
    await vi.advanceTimersByTimeAsync(ECHO_TIMEOUT_MS)
    vi.useRealTimers()
    expect(await conv.retry(localId!)).toBeNull()
    expect(restSends()).toHaveLength(1)
    expect(conv.outgoing.value).toEqual([])
    expect(conv.messages.value.at(-1)).toMatchObject({ id: 8, content: 'ещё раз' })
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
