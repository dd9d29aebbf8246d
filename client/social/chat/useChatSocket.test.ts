import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { useServiceBase } from '../../tests/support/testServer'
import { FakeSocket } from '../../tests/support/fakeSocket'
import { useAuthStore } from '@/core/stores/auth'
import { useChatSocket } from './useChatSocket'

const Impl = FakeSocket as unknown as typeof WebSocket

beforeEach(() => {
  FakeSocket.made = []
  vi.useFakeTimers()
  vi.spyOn(console, 'log').mockImplementation(() => {})
  vi.spyOn(console, 'error').mockImplementation(() => {})
  vi.spyOn(console, 'warn').mockImplementation(() => {})
  setActivePinia(createPinia())
  useServiceBase('https://api.vantor.test')
  useAuthStore().setToken('tok/1')
})
afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
})

/** Milliseconds until the next socket is made after the current one drops; null when none comes. */
async function waitAfterDrop(): Promise<number | null> {
  const before = FakeSocket.made.length
  FakeSocket.last().drop()
  for (let waited = 0; waited <= 120_000; waited += 500) {
    if (FakeSocket.made.length > before) return waited
    await vi.advanceTimersByTimeAsync(500)
  }
  return null
}

describe('useChatSocket', () => {
  it('connects to the chat address with the token and retries after 2, 4, 8, 16 and 30 s, then gives up', async () => {
    const chat = useChatSocket({ WebSocketImpl: Impl })
    chat.connect()
    expect(FakeSocket.last().url).toBe('wss://api.vantor.test/ws/chat/?token=tok%2F1')
    const waits = []
    for (let i = 0; i < 6; i++) waits.push(await waitAfterDrop())
    expect(waits).toEqual([2000, 4000, 8000, 16000, 30000, null])
    expect(chat.isConnected.value).toBe(false)
    expect(console.error).toHaveBeenCalledWith('❌ Не удалось переподключиться к WebSocket')
  })

  it('starts the count again after a successful open', async () => {
    const chat = useChatSocket({ WebSocketImpl: Impl })
    chat.connect()
    expect(await waitAfterDrop()).toBe(2000)
    expect(await waitAfterDrop()).toBe(4000)
    FakeSocket.last().open()
    expect(chat.reconnectAttempts.value).toBe(0)
    expect(await waitAfterDrop()).toBe(2000)
  })

  it('never reconnects after disconnect, even with a retry already scheduled', async () => {
    const chat = useChatSocket({ WebSocketImpl: Impl })
    chat.connect()
    FakeSocket.last().open()
    FakeSocket.last().drop()
    chat.disconnect()
    await vi.advanceTimersByTimeAsync(120_000)
    expect(FakeSocket.made).toHaveLength(1)
  })

  it('sends frames only while connected and hands every frame to the handlers in order, past a failing one', () => {
    const chat = useChatSocket({ WebSocketImpl: Impl })
    expect(chat.sendTyping(3, true)).toBe(false)
    chat.connect()
    const socket = FakeSocket.last()
    socket.open()
    expect(chat.sendChatMessage(3, 'привет', ['7'])).toBe(true)
    expect(chat.markAsRead(11)).toBe(true)
    expect(socket.sent.map((s) => JSON.parse(s))).toEqual([
      { type: 'chat_message', thread_id: 3, content: 'привет', attachments: ['7'] },
      { type: 'mark_read', message_id: 11 },
    ])

    const seen: string[] = []
    chat.onMessage(() => {
      throw new Error('broken handler')
    })
    const stop = chat.onMessage((f) => seen.push(String(f.type)))
    socket.receive('{"type":"typing"}')
    socket.receive('not json')
    stop()
    socket.receive('{"type":"new_message"}')
    expect(seen).toEqual(['typing'])
    expect(console.error).toHaveBeenCalledWith('Ошибка в обработчике сообщения:', expect.any(Error))
    expect(console.error).toHaveBeenCalledWith('Ошибка парсинга сообщения:', expect.anything())
  })
})
