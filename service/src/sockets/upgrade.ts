// The two WebSockets. Both take the access token as the "token" query parameter; a missing or
// unknown token is refused after the handshake with close code 4401, which clients read as
// "sign in again" and do not retry.
import type { Database } from 'better-sqlite3'
import type { IncomingMessage } from 'node:http'
import type { Duplex } from 'node:stream'
import { WebSocketServer, type WebSocket } from 'ws'
import { userForToken } from '../auth/tokens.js'
import type { SocketRegistry } from './registry.js'

export const CLOSE_UNAUTHORIZED = 4401
const PING_INTERVAL_MS = 30_000

export interface SocketEndpoints {
  '/ws/notifications/': SocketRegistry
  '/ws/chat/': SocketRegistry
}

export class SocketServer {
  private readonly wss = new WebSocketServer({ noServer: true, maxPayload: 256 * 1024 })
  private readonly alive = new WeakSet<WebSocket>()
  private readonly pinger: NodeJS.Timeout

  constructor(
    private readonly db: Database,
    private readonly endpoints: SocketEndpoints,
  ) {
    // Sockets whose peer vanished without a close are found by unanswered pings.
    this.pinger = setInterval(() => {
      for (const socket of this.wss.clients) {
        if (!this.alive.has(socket)) {
          socket.terminate()
          continue
        }
        this.alive.delete(socket)
        socket.ping()
      }
    }, PING_INTERVAL_MS)
    this.pinger.unref()
  }

  handleUpgrade(req: IncomingMessage, socket: Duplex, head: Buffer): void {
    let url: URL
    try {
      url = new URL(req.url ?? '/', 'http://localhost')
    } catch {
      url = new URL('http://localhost/')
    }
    const registry = this.endpoints[url.pathname as keyof SocketEndpoints]
    if (!registry) {
      socket.end('HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n')
      return
    }
    this.wss.handleUpgrade(req, socket, head, (ws) => {
      const token = url.searchParams.get('token')
      const user = token ? userForToken(this.db, token) : null
      if (!user) {
        ws.close(CLOSE_UNAUTHORIZED, 'unauthorized')
        return
      }
      this.alive.add(ws)
      ws.on('pong', () => this.alive.add(ws))
      // Frames from clients are not part of this channel yet; they are read and dropped.
      ws.on('message', () => {})
      ws.on('error', () => ws.terminate())
      registry.add(user.id, ws)
    })
  }

  close(): void {
    clearInterval(this.pinger)
    for (const socket of this.wss.clients) socket.close(1001, 'server stopping')
    this.wss.close()
  }
}
