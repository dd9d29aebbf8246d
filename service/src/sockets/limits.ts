// What one user's sockets may cost the service. Frames are handled on the one thread that also
// answers every REST call, so a user's sockets on a channel share a steady allowance of frames
// with a short burst on top; frames beyond it are dropped at once (never queued), the client
// hears one error frame per second about it, and a socket that keeps sending regardless is closed.

/** Largest frame a client may send; a chat message of 5,000 characters fits several times. */
export const SOCKET_MAX_PAYLOAD = 64 * 1024
/** Open sockets of one user on one channel: a person with many windows, not a script. */
export const MAX_SOCKETS_PER_USER = 10

export const FRAMES_PER_SECOND = 10
export const FRAME_BURST = 30
/** Dropped frames in a row after which the socket is closed. */
export const DROPS_BEFORE_CLOSE = 200

/** Close codes: 1008 is the protocol's "policy violation", 4429 mirrors HTTP's 429. */
export const CLOSE_FLOODING = 1008
export const CLOSE_TOO_MANY_SOCKETS = 4429

const RATE_LIMITED = 'Слишком много сообщений подряд. Подождите немного.'
// `error` is where a refused chat message's reason is read from; `detail` as on the REST roots.
export const RATE_LIMITED_FRAME = { type: 'error', code: 'rate_limited', error: RATE_LIMITED, detail: RATE_LIMITED } as const

export type FrameVerdict = 'handle' | 'drop' | 'drop-and-tell' | 'close'

/** A token bucket per user and channel. */
export class FrameAllowance {
  private tokens = FRAME_BURST
  private last: number
  private drops = 0
  private toldAt = -Infinity

  constructor(private readonly now: () => number = () => performance.now()) {
    this.last = now()
  }

  take(): FrameVerdict {
    const t = this.now()
    this.tokens = Math.min(FRAME_BURST, this.tokens + ((t - this.last) / 1000) * FRAMES_PER_SECOND)
    this.last = t
    if (this.tokens >= 1) {
      this.tokens -= 1
      this.drops = 0
      return 'handle'
    }
    this.drops++
    if (this.drops >= DROPS_BEFORE_CLOSE) return 'close'
    if (t - this.toldAt < 1000) return 'drop'
    this.toldAt = t
    return 'drop-and-tell'
  }
}
