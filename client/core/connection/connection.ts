// Whether the client is in touch with the service. It follows the account check: a check the
// service answers keeps things as they are; one that finds no service (or a failing one) starts
// an outage, during which the check is repeated with a growing pause, at once when the browser
// says the network is back, and whenever the user asks. When a check succeeds again the outage
// ends and everything that registered with `onReconnected` reloads or resends.
//
// A call of any page that finds no service (or a failing one) asks for a check too, so an outage is
// noticed where it happens, not only at the next navigation; one endpoint that fails while the
// account check succeeds is no outage. The check itself is handed in by the session code
// (this module knows nothing of requests), which keeps the request layer free to report here.
import { getCurrentScope, onScopeDispose, reactive, readonly } from 'vue'

export type Outage = 'unreachable' | 'fault'

interface ConnectionState {
  /** False while an outage lasts: the last account check found no service, or a failing one. */
  online: boolean
  outage: Outage | null
  /** When the next automatic check starts (ms since the epoch), during an outage. */
  nextTryAt: number | null
  /** A check is under way. */
  checking: boolean
  /** When the service last answered an account check: the age of what the device shows from its copies. */
  lastContactAt: number | null
}

/** The pause before automatic check number `attempt` (1 for the first): 1 s, 2 s, then every 3 s. */
export const RETRY_BASE_MS = 1000
export const RETRY_CAP_MS = 3000
export function retryDelay(attempt: number): number {
  return Math.min(RETRY_BASE_MS * 2 ** Math.max(0, attempt - 1), RETRY_CAP_MS)
}

const LAST_CONTACT_KEY = 'vantor_last_contact'

function readLastContact(): number | null {
  try {
    const stored = Number(globalThis.localStorage?.getItem(LAST_CONTACT_KEY))
    return Number.isFinite(stored) && stored > 0 ? stored : null
  } catch {
    return null
  }
}

function writeLastContact(at: number): void {
  try {
    globalThis.localStorage?.setItem(LAST_CONTACT_KEY, String(at))
  } catch {
    // Without storage the time lasts as long as the page.
  }
}

const state = reactive<ConnectionState>({ online: true, outage: null, nextTryAt: null, checking: false, lastContactAt: readLastContact() })

/** The connection as the banner and the pages read it. */
export const connection = readonly(state)

let check: (() => Promise<unknown>) | null = null
let attempt = 0
let timer: ReturnType<typeof setTimeout> | null = null
const reconnectListeners = new Set<() => void>()

/** The account check that decides; it reports back through `reportUp`, `reportDown` or `reportSessionOver`. */
export function setConnectionCheck(run: (() => Promise<unknown>) | null): void {
  check = run
}

function cancelTimer(): void {
  if (timer !== null) clearTimeout(timer)
  timer = null
  state.nextTryAt = null
}

function schedule(): void {
  cancelTimer()
  attempt += 1
  const delay = retryDelay(attempt)
  state.nextTryAt = Date.now() + delay
  timer = setTimeout(() => {
    timer = null
    void runCheck()
  }, delay)
}

async function runCheck(): Promise<void> {
  if (!check || state.checking) return
  cancelTimer()
  state.checking = true
  try {
    await check()
  } catch (error) {
    console.error('Connection check failed', error)
  } finally {
    state.checking = false
  }
  if (!state.online && timer === null) schedule()
}

/** The account check found no service (or a failing one): the outage starts or goes on. */
export function reportDown(outage: Outage): void {
  state.online = false
  state.outage = outage
  if (!state.checking) schedule()
}

/** The service answered the account check: an outage ends and its listeners run. */
export function reportUp(): void {
  const wasDown = !state.online
  cancelTimer()
  attempt = 0
  state.online = true
  state.outage = null
  state.lastContactAt = Date.now()
  writeLastContact(state.lastContactAt)
  if (!wasDown) return
  for (const listener of [...reconnectListeners]) {
    try {
      listener()
    } catch (error) {
      console.error('Failed to refresh after the connection came back', error)
    }
  }
}

/** Nobody is signed in any more (refused or signed out): nothing to wait for. */
export function reportSessionOver(): void {
  cancelTimer()
  attempt = 0
  state.online = true
  state.outage = null
}

/** Checks now (the banner's "Повторить", the browser's `online` event, a navigation during an outage). */
export function retryNow(): Promise<void> {
  return runCheck()
}

// One check at most this often on behalf of failing calls while things look fine.
const CALL_CHECK_GAP_MS = 2000
let lastCallCheckAt = -Infinity

/**
 * A call found no service, or a failing one. While things looked fine this asks for a check at
 * once; during an outage the schedule already checks, and the check's own failing call must not
 * start another.
 */
export function noteFailedCall(): void {
  if (!state.online || state.checking || !check) return
  const now = Date.now()
  if (now - lastCallCheckAt < CALL_CHECK_GAP_MS) return
  lastCallCheckAt = now
  void runCheck()
}

/** Runs `listener` each time an outage ends; returns the unsubscribe. */
export function onReconnected(listener: () => void): () => void {
  reconnectListeners.add(listener)
  return () => reconnectListeners.delete(listener)
}

/** `onReconnected` for as long as the calling component (or scope) lives. */
export function useReconnected(listener: () => void): void {
  const off = onReconnected(listener)
  if (getCurrentScope()) onScopeDispose(off)
}

/** Back to the start: online, nothing scheduled (tests). */
export function resetConnection(): void {
  cancelTimer()
  attempt = 0
  lastCallCheckAt = -Infinity
  Object.assign(state, { online: true, outage: null, nextTryAt: null, checking: false, lastContactAt: readLastContact() })
}

if (typeof window !== 'undefined') {
  window.addEventListener('online', () => {
    if (!state.online) void runCheck()
  })
}
