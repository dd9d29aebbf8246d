// Open WebSockets by user, so that the service can push a frame to everything a user has open.
import { WebSocket } from 'ws'

/** Unsent bytes a socket may hold; a peer that stops reading is dropped instead of kept in memory. */
export const MAX_BUFFERED_BYTES = 4 * 1024 * 1024

export class SocketRegistry {
  private readonly byUser = new Map<number, Set<WebSocket>>()

  add(userId: number, socket: WebSocket): void {
    let set = this.byUser.get(userId)
    if (!set) this.byUser.set(userId, (set = new Set()))
    set.add(socket)
    socket.once('close', () => {
      set.delete(socket)
      if (set.size === 0 && this.byUser.get(userId) === set) this.byUser.delete(userId)
    })
  }

  count(userId: number): number {
    return this.byUser.get(userId)?.size ?? 0
  }

  /** Sends a JSON frame to every open socket of the user; answers how many got it. */
  send(userId: number, frame: unknown): number {
    const text = JSON.stringify(frame)
    let sent = 0
    for (const socket of this.byUser.get(userId) ?? []) {
      if (socket.readyState === WebSocket.OPEN) {
        if (socket.bufferedAmount > MAX_BUFFERED_BYTES) {
          socket.terminate()
          continue
        }
        socket.send(text)
        sent++
      }
    }
    return sent
  }

  closeUser(userId: number, code: number, reason: string): void {
    for (const socket of this.byUser.get(userId) ?? []) socket.close(code, reason)
  }

  closeAll(code: number, reason: string): void {
    for (const set of this.byUser.values()) for (const socket of set) socket.close(code, reason)
  }
}
