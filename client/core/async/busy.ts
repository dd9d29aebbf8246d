// Work the player is waiting for (a navigation, a call to the service, reading a large cache) holds
// the client busy while it runs. Work that can wait, such as loading pages ahead, starts only once
// the client has been quiet for a moment: an idle callback alone also fires while a page waits for
// its answer, and the page then draws its first screen next to that other work.
import { whenIdle } from '../cache/idle'

/** How long the client stays quiet before work that can wait begins. */
export const QUIET_MS = 500

let holds = 0
let quietSince = 0

const now = () => performance.now()
const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms))

/** Marks the client busy until the returned release is called (once; later calls do nothing). */
export function holdBusy(): () => void {
  holds++
  let released = false
  return () => {
    if (released) return
    released = true
    holds--
    if (holds === 0) quietSince = now()
  }
}

/** Runs `work` with the client marked busy until it settles, either way. */
export async function busyWhile<T>(work: () => Promise<T>): Promise<T> {
  const release = holdBusy()
  try {
    return await work()
  } finally {
    release()
  }
}

/** Resolves once nothing has held the client busy for `quietMs` and the page is idle. */
export async function whenQuiet(quietMs = QUIET_MS, idle: () => Promise<void> = whenIdle): Promise<void> {
  for (;;) {
    const left = holds > 0 ? quietMs : quietSince + quietMs - now()
    if (left <= 0) break
    await sleep(left)
  }
  await idle()
}
