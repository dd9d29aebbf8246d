// A WebSocket that comes back after the network or the service dropped it. The caller gives the
// address (built afresh for every attempt, so a token in it is always the current one) and the
// retry schedule; the address is never written to the console, because it may carry the token.
import { getCurrentScope, onScopeDispose, ref, type Ref } from 'vue'

/** Close codes after which the service does not want the client back: a normal close, a refused token. */
export const FINAL_CLOSE_CODES: readonly number[] = [1000, 4401]

export interface ReconnectingSocketOptions {
  /** The address for the next attempt, or null when there is nothing to connect to (no token, no service). */
  url: () => string | null
  /** Milliseconds to wait before attempt number `attempt` (1 for the first retry); null gives up. */
  retryDelay: (attempt: number) => number | null
  onMessage?: (event: MessageEvent) => void
  onOpen?: () => void
  onClose?: (event: CloseEvent) => void
  onError?: (event: Event) => void
  /** A retry was scheduled: after `delayMs`, attempt number `attempt`. */
  onRetry?: (delayMs: number, attempt: number) => void
  /** The schedule ran out; the socket stays closed until `connect` is called again. */
  onGiveUp?: () => void
  /** The socket could not even be created; gets only the kind of error, never the address. */
  onCreateError?: (kind: string) => void
  /** Whether a socket that cannot even be created is tried again by the schedule. */
  retryWhenCreateFails?: boolean
  /** Names the socket in the console. */
  label?: string
  /** The WebSocket class; tests pass their own. */
  WebSocketImpl?: typeof WebSocket
  /**
   * Where the browser says the connection came back (`online`) or the page came into view
   * (`visibilitychange`); a socket the network dropped is then tried again at once, with a fresh
   * schedule, even one that had given up. The global window by default; null listens to nothing.
   */
  window?: Window | null
}

export interface ReconnectingSocket {
  isConnected: Ref<boolean>
  /** Retries since the last successful open. */
  attempts: Ref<number>
  /** The schedule ran out and nothing has tried again since. */
  gaveUp: Ref<boolean>
  /** Opens the socket unless one exists; cancels a pending retry. */
  connect: () => void
  /** Tries again at once with a fresh schedule, unless the socket is open or was closed on purpose. */
  reconnect: () => void
  /** Closes on purpose: no retry follows. */
  disconnect: (code?: number, reason?: string) => void
  /** Sends one text frame when connected; false otherwise. */
  send: (data: string) => boolean
}

/** The schedule min(base · 2^attempt, cap), optionally with a last attempt. */
export function doublingDelay(options: { baseMs?: number; capMs: number; maxAttempts?: number }) {
  const base = options.baseMs ?? 1000
  return (attempt: number): number | null => {
    if (options.maxAttempts !== undefined && attempt > options.maxAttempts) return null
    return Math.min(base * 2 ** attempt, options.capMs)
  }
}

export function useReconnectingSocket(options: ReconnectingSocketOptions): ReconnectingSocket {
  const label = options.label ?? 'socket'
  const isConnected = ref(false)
  const attempts = ref(0)
  const gaveUp = ref(false)
  let socket: WebSocket | null = null
  let timer: ReturnType<typeof setTimeout> | null = null
  // Whether the owner wants the socket open: set by connect, cleared by disconnect and by a close
  // after which the service does not want the client back. Only a wanted socket is resumed.
  let wanted = false

  function cancelRetry() {
    if (timer !== null) clearTimeout(timer)
    timer = null
  }

  function scheduleRetry() {
    cancelRetry()
    const attempt = attempts.value + 1
    const delay = options.retryDelay(attempt)
    if (delay === null) {
      gaveUp.value = true
      options.onGiveUp?.()
      return
    }
    attempts.value = attempt
    options.onRetry?.(delay, attempt)
    timer = setTimeout(() => {
      timer = null
      connect()
    }, delay)
  }

  function connect() {
    if (socket) return
    cancelRetry()
    wanted = true
    gaveUp.value = false
    const url = options.url()
    if (!url) return
    const Impl = options.WebSocketImpl ?? globalThis.WebSocket
    let created: WebSocket
    try {
      created = new Impl(url)
    } catch (error) {
      // The platform's message may quote the address, token and all: only the kind is passed on.
      const kind = error instanceof Error ? error.name : 'unknown error'
      if (options.onCreateError) options.onCreateError(kind)
      else console.error(`[${label}] create failed:`, kind)
      if (options.retryWhenCreateFails) scheduleRetry()
      return
    }
    socket = created
    // Every handler first asks whether its socket is still the current one: a late event of a
    // socket that was replaced or closed on purpose changes nothing.
    created.onopen = () => {
      if (socket !== created) return
      isConnected.value = true
      attempts.value = 0
      options.onOpen?.()
    }
    created.onmessage = (event) => {
      if (socket !== created) return
      options.onMessage?.(event)
    }
    created.onerror = (event) => {
      if (socket !== created) return
      isConnected.value = false
      options.onError?.(event)
    }
    created.onclose = (event) => {
      if (socket !== created) return
      socket = null
      isConnected.value = false
      options.onClose?.(event)
      if (FINAL_CLOSE_CODES.includes(event.code)) wanted = false
      else scheduleRetry()
    }
  }

  function reconnect() {
    if (socket || !wanted) return
    attempts.value = 0
    connect()
  }

  function disconnect(code = 1000, reason?: string) {
    wanted = false
    cancelRetry()
    const closing = socket
    socket = null
    isConnected.value = false
    if (!closing) return
    try {
      closing.close(code, reason)
    } catch {
      // Already closing or closed: nothing left to do.
    }
  }

  function send(data: string): boolean {
    if (!socket || !isConnected.value) return false
    socket.send(data)
    return true
  }

  const win = options.window === undefined ? globalThis.window : options.window
  const onVisibility = () => {
    if (win?.document.visibilityState === 'visible') reconnect()
  }
  win?.addEventListener('online', reconnect)
  win?.document.addEventListener('visibilitychange', onVisibility)

  if (getCurrentScope()) {
    onScopeDispose(() => {
      disconnect()
      win?.removeEventListener('online', reconnect)
      win?.document.removeEventListener('visibilitychange', onVisibility)
    })
  }

  return { isConnected, attempts, gaveUp, connect, reconnect, disconnect, send }
}
