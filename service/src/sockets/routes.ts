// The two WebSockets. Both take the access token as the "token" query parameter; a missing or
// unknown token is refused after the handshake with close code 4401, which clients read as
// "sign in again" and do not retry. Host and Origin are checked before the handshake, with
// every other request.
import type { WebSocket } from 'ws'
import type { RoutePlugin } from '../app.js'
import { userForToken } from '../auth/tokens.js'
import { object } from '../http/schemas.js'
import type { SocketRegistry } from './registry.js'

export const CLOSE_UNAUTHORIZED = 4401
export const SOCKET_MAX_PAYLOAD = 256 * 1024
const PING_INTERVAL_MS = 30_000

export const socketRoutes: RoutePlugin = async (api, { app }) => {
  const alive = new WeakSet<WebSocket>()
  const open = new Set<WebSocket>()

  // Sockets whose peer vanished without a close are found by unanswered pings.
  const pinger = setInterval(() => {
    for (const socket of open) {
      if (!alive.has(socket)) {
        socket.terminate()
        continue
      }
      alive.delete(socket)
      socket.ping()
    }
  }, PING_INTERVAL_MS)
  pinger.unref()
  api.addHook('onClose', async () => {
    clearInterval(pinger)
    for (const socket of open) socket.close(1001, 'server stopping')
  })

  const endpoint = (path: string, registry: SocketRegistry) =>
    api.get<{ Querystring: { token?: string } }>(
      path,
      { websocket: true, schema: { querystring: object({ token: { type: 'string' } }) } },
      (socket, request) => {
        const token = request.query.token
        const user = token ? userForToken(app.db, token) : null
        if (!user) {
          socket.close(CLOSE_UNAUTHORIZED, 'unauthorized')
          return
        }
        open.add(socket)
        alive.add(socket)
        socket.on('pong', () => alive.add(socket))
        socket.on('close', () => open.delete(socket))
        // Frames from clients are not part of this channel yet; they are read and dropped.
        socket.on('message', () => {})
        registry.add(user.id, socket)
      },
    )

  endpoint('/ws/notifications/', app.notifications.sockets)
  endpoint('/ws/chat/', app.chatSockets)
}
