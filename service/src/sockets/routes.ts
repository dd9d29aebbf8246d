// The two WebSockets. Both take the access token as the "token" query parameter; a missing or
// unknown token is refused after the handshake with close code 4401, which clients read as
// "sign in again" and do not retry. Host and Origin are checked before the handshake, with
// every other request. Each socket's frames are limited in size and rate (./limits.ts).
import type { WebSocket } from 'ws'
import type { RoutePlugin } from '../app.js'
import { userForToken } from '../auth/tokens.js'
import { handleChatFrame, type Reply } from '../chat/frames.js'
import { chatHubOf } from '../chat/hub.js'
import { object } from '../http/schemas.js'
import { routesAre } from '../access.js'
import { CLOSE_FLOODING, CLOSE_TOO_MANY_SOCKETS, FrameAllowance, MAX_SOCKETS_PER_USER, RATE_LIMITED_FRAME } from './limits.js'
import type { SocketRegistry } from './registry.js'

export { SOCKET_MAX_PAYLOAD } from './limits.js'
export const CLOSE_UNAUTHORIZED = 4401
const PING_INTERVAL_MS = 30_000

export const socketRoutes: RoutePlugin = async (api, { app }) => {
  routesAre(api, 'public')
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

  /** What a socket does with a client's text frame; the notification channel reads none. */
  type FrameHandler = (userId: number, text: string, reply: Reply) => void
  const endpoint = (path: string, registry: SocketRegistry, onFrame: FrameHandler | null, allowances = new Map<number, FrameAllowance>()) =>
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
        if (registry.count(user.id) >= MAX_SOCKETS_PER_USER) {
          socket.close(CLOSE_TOO_MANY_SOCKETS, 'too many sockets')
          return
        }
        open.add(socket)
        alive.add(socket)
        socket.on('pong', () => alive.add(socket))
        socket.on('close', () => open.delete(socket))
        const userId = user.id
        // One allowance per user and channel, so that reconnecting or opening more sockets
        // does not buy more frames.
        let allowance = allowances.get(userId)
        if (!allowance) allowances.set(userId, (allowance = new FrameAllowance()))
        socket.on('message', (data, isBinary) => {
          // A socket being closed reads on until the peer answers; nothing of that counts.
          if (socket.readyState !== socket.OPEN) return
          const verdict = allowance.take()
          if (verdict === 'close') {
            socket.close(CLOSE_FLOODING, 'too many frames')
            // A client busy sending may take long to answer the close: it gets a second.
            setTimeout(() => socket.terminate(), 1000).unref()
          } else if (verdict === 'drop-and-tell') socket.send(JSON.stringify(RATE_LIMITED_FRAME))
          else if (verdict === 'handle' && onFrame && !isBinary) onFrame(userId, data.toString(), (frame) => socket.send(JSON.stringify(frame)))
        })
        registry.add(user.id, socket)
      },
    )

  const chat = chatHubOf(app)
  endpoint('/ws/notifications/', app.notifications.sockets, null)
  endpoint('/ws/chat/', app.chatSockets, (userId, text, reply) => handleChatFrame(chat, userId, text, reply))
}
