import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope, type EffectScope } from 'vue'
import { FakeSocket } from '../../tests/support/fakeSocket'
import { doublingDelay, useReconnectingSocket, type ReconnectingSocketOptions } from './useReconnectingSocket'


const last = () => FakeSocket.last()

// Every socket lives in a scope that ends with its test, so no earlier test's socket hears the
// window's events of a later one.
const scopes: EffectScope[] = []

function socketWith(options: Partial<ReconnectingSocketOptions> = {}) {
  let token = 'tok-1'
  const scope = effectScope()
  scopes.push(scope)
  const socket = scope.run(() => useReconnectingSocket({
    url: () => (token ? `ws://service.test/ws/notifications/?token=${token}` : null),
    retryDelay: doublingDelay({ capMs: 60_000 }),
    WebSocketImpl: FakeSocket as unknown as typeof WebSocket,
    label: 'test-ws',
    ...options,
  }))!
  return { socket, setToken: (value: string) => (token = value) }
}

/** The waits between drops, read from when each new socket was created. */
async function waitsOver(drops: number): Promise<number[]> {
  const waits: number[] = []
  for (let i = 0; i < drops; i++) {
    const before = FakeSocket.made.length
    last().drop()
    let waited = 0
    while (FakeSocket.made.length === before && waited < 120_000) {
      await vi.advanceTimersByTimeAsync(1000)
      waited += 1000
    }
    waits.push(waited)
  }
  return waits
}

beforeEach(() => {
  FakeSocket.made = []
  vi.useFakeTimers()
})
afterEach(() => {
  for (const scope of scopes.splice(0)) scope.stop()
  vi.useRealTimers()
  vi.restoreAllMocks()
})

describe('useReconnectingSocket', () => {
  it('retries by the notification schedule without limit, and starts over after a successful open', async () => {
    const { socket } = socketWith()
    socket.connect()
    expect(await waitsOver(8)).toEqual([2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000])
    expect(socket.attempts.value).toBe(8)

    last().open()
    expect(socket.isConnected.value).toBe(true)
    expect(socket.attempts.value).toBe(0)
    expect(await waitsOver(1)).toEqual([2000])
  })

  it('gives up after the chat schedule\'s five attempts', async () => {
    const giveUp = vi.fn()
    const { socket } = socketWith({ retryDelay: doublingDelay({ capMs: 30_000, maxAttempts: 5 }), onGiveUp: giveUp })
    socket.connect()
    expect(await waitsOver(5)).toEqual([2000, 4000, 8000, 16000, 30000])
    last().drop()
    await vi.advanceTimersByTimeAsync(600_000)
    expect(FakeSocket.made).toHaveLength(6)
    expect(giveUp).toHaveBeenCalledTimes(1)
  })

  it.each([
    ['a close with 1000', (s: FakeSocket) => s.drop(1000)],
    ['a refused token (4401)', (s: FakeSocket) => s.drop(4401)],
  ])('does not come back after %s', async (_name, close) => {
    const { socket } = socketWith()
    socket.connect()
    last().open()
    close(last())
    await vi.advanceTimersByTimeAsync(600_000)
    expect(FakeSocket.made).toHaveLength(1)
    expect(socket.isConnected.value).toBe(false)
  })

  it('does not come back after a deliberate disconnect, even when a retry was pending', async () => {
    const { socket } = socketWith()
    socket.connect()
    last().drop()
    socket.disconnect(1000, 'logout')
    await vi.advanceTimersByTimeAsync(600_000)
    expect(FakeSocket.made).toHaveLength(1)

    socket.connect()
    const current = last()
    current.open()
    socket.disconnect(1000, 'logout')
    expect(current.closedWith).toEqual([1000, 'logout'])
    // The close that the service confirms later is the old socket's business.
    current.drop(1006)
    await vi.advanceTimersByTimeAsync(600_000)
    expect(FakeSocket.made).toHaveLength(2)
  })

  it('keeps late events of a replaced socket away from the current one', async () => {
    const messages: string[] = []
    const { socket } = socketWith({ onMessage: (e) => messages.push(String(e.data)) })
    socket.connect()
    const old = last()
    socket.disconnect()
    socket.connect()
    const current = last()
    current.open()

    old.receive('late')
    old.drop(1006)
    old.open()
    current.receive('fresh')
    await vi.advanceTimersByTimeAsync(600_000)

    expect(messages).toEqual(['fresh'])
    expect(socket.isConnected.value).toBe(true)
    expect(FakeSocket.made).toHaveLength(2)
    expect(socket.send('{"type":"ping"}')).toBe(true)
    expect(current.sent).toEqual(['{"type":"ping"}'])
  })

  it('opens one socket however often connect is called, and takes the token at each attempt', async () => {
    const { socket, setToken } = socketWith()
    socket.connect()
    socket.connect()
    expect(FakeSocket.made).toHaveLength(1)
    expect(socket.send('x')).toBe(false)

    setToken('tok-2')
    last().drop()
    await vi.advanceTimersByTimeAsync(2000)
    expect(last().url).toBe('ws://service.test/ws/notifications/?token=tok-2')

    setToken('')
    socket.disconnect()
    socket.connect()
    expect(FakeSocket.made).toHaveLength(2)
  })

  it('never writes the address (and its token) to the console', async () => {
    const written: unknown[] = []
    for (const level of ['log', 'info', 'warn', 'error', 'debug'] as const) {
      vi.spyOn(console, level).mockImplementation((...args: unknown[]) => void written.push(...args))
    }
    class Refusing {
      constructor(url: string) {
        throw new SyntaxError(`The URL '${url}' is invalid.`)
      }
    }
    const { socket } = socketWith({ WebSocketImpl: Refusing as unknown as typeof WebSocket, retryWhenCreateFails: true })
    socket.connect()
    await vi.advanceTimersByTimeAsync(2000)
    expect(written.length).toBeGreaterThan(0)
    expect(written.map(String).join(' ')).not.toContain('tok-1')
    // Both failed creations went on by the schedule.
    expect(socket.attempts.value).toBe(2)
  })
})

describe('coming back with the connection', () => {
  let visibility: DocumentVisibilityState = 'visible'
  beforeEach(() => {
    visibility = 'visible'
    vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => visibility)
  })
  const online = () => window.dispatchEvent(new Event('online'))
  const shown = () => {
    visibility = 'visible'
    document.dispatchEvent(new Event('visibilitychange'))
  }

  it.each([
    ['the browser is online again', online],
    ['the page comes into view', shown],
  ])('retries at once when %s, also after the schedule gave up, with a fresh schedule', async (_case, resume) => {
    const { socket } = socketWith({ retryDelay: doublingDelay({ capMs: 30_000, maxAttempts: 2 }) })
    socket.connect()
    last().drop()
    // Waiting 2 s for the first retry: the event does not wait.
    resume()
    expect(FakeSocket.made).toHaveLength(2)
    expect(await waitsOver(2)).toEqual([2000, 4000])
    last().drop()
    await vi.advanceTimersByTimeAsync(600_000)
    expect(socket.gaveUp.value).toBe(true)
    const made = FakeSocket.made.length

    resume()
    expect(FakeSocket.made).toHaveLength(made + 1)
    expect(socket.gaveUp.value).toBe(false)
    expect(socket.attempts.value).toBe(0)
    last().drop()
    expect(await waitsOver(1)).toEqual([2000])
  })

  it.each([
    ['it is open', (s: ReturnType<typeof socketWith>['socket']) => {
      s.connect()
      last().open()
    }],
    ['it was closed on purpose', (s: ReturnType<typeof socketWith>['socket']) => {
      s.connect()
      s.disconnect(1000, 'logout')
    }],
    ['the service refused the token', (s: ReturnType<typeof socketWith>['socket']) => {
      s.connect()
      last().drop(4401)
    }],
    ['it was never opened', () => {}],
  ])('leaves the socket alone when %s', async (_case, arrange) => {
    const { socket } = socketWith()
    arrange(socket)
    const made = FakeSocket.made.length
    online()
    visibility = 'hidden'
    document.dispatchEvent(new Event('visibilitychange'))
    shown()
    expect(FakeSocket.made).toHaveLength(made)
  })

  it('stops listening when its owner goes', () => {
    const { socket } = socketWith()
    scopes[0].stop()
    // Used on after its owner went (a mistake, but a harmless one): the window no longer moves it.
    socket.connect()
    last().drop()
    online()
    shown()
    expect(FakeSocket.made).toHaveLength(1)
  })

  it('tries again on demand after giving up', async () => {
    const { socket } = socketWith({ retryDelay: () => null })
    socket.connect()
    last().drop()
    expect(socket.gaveUp.value).toBe(true)
    socket.reconnect()
    last().open()
    expect([FakeSocket.made.length, socket.isConnected.value, socket.gaveUp.value]).toEqual([2, true, false])
  })
})
