// The chat socket of one open conversation page: at most five retries, waiting min(1000 · 2^n, 30 s),
// none after `disconnect`. It carries the access token like the notification socket, since the
// service recognises the player on it by nothing else.
import { CHAT_SOCKET_PATH, buildSocketUrlOrOrigin, getApiUrl } from '@/core/configs'
import { doublingDelay, useReconnectingSocket } from '@/core/composables/useReconnectingSocket'
import { currentToken } from '@/core/stores/auth'
import type { ChatId } from './records'

export const CHAT_MAX_RETRIES = 5
export const CHAT_RETRY = doublingDelay({ capMs: 30_000, maxAttempts: CHAT_MAX_RETRIES })

export type ChatFrameHandler = (frame: Record<string, unknown>) => void
export type ChatCloseHandler = (close: { code: number; reason: string }) => void

export function chatSocketUrl(token: string): string {
  if (getApiUrl().replace(/\/$/, '') === '') console.error('Chat socket: no service address, using the page host')
  return buildSocketUrlOrOrigin(`${CHAT_SOCKET_PATH}?token=${encodeURIComponent(token)}`)
}

export function useChatSocket(options: { WebSocketImpl?: typeof WebSocket } = {}) {
  const handlers: ChatFrameHandler[] = []
  const closeHandlers: ChatCloseHandler[] = []

  function dispatch(data: unknown) {
    let frame: unknown
    try {
      frame = JSON.parse(String(data))
    } catch (error) {
      console.error('Ошибка парсинга сообщения:', error)
      return
    }
    if (frame === null || typeof frame !== 'object') return
    for (const handler of [...handlers]) {
      try {
        handler(frame as Record<string, unknown>)
      } catch (error) {
        console.error('Ошибка в обработчике сообщения:', error)
      }
    }
  }

  const socket = useReconnectingSocket({
    url: () => {
      const token = currentToken()
      return token ? chatSocketUrl(token) : null
    },
    retryDelay: CHAT_RETRY,
    label: 'chat-ws',
    WebSocketImpl: options.WebSocketImpl,
    onOpen: () => console.log('✅ WebSocket подключен'),
    onMessage: (event) => dispatch(event.data),
    onError: (event) => console.error('WebSocket ошибка:', event.type),
    onClose: (event) => {
      console.log('❌ WebSocket отключен:', event.code, event.reason)
      for (const handler of [...closeHandlers]) handler({ code: event.code, reason: event.reason })
    },
    onRetry: (delay, attempt) =>
      console.log(`🔄 Переподключение через ${delay / 1000}с (попытка ${attempt}/${CHAT_MAX_RETRIES})`),
    onGiveUp: () => console.error('❌ Не удалось переподключиться к WebSocket'),
    onCreateError: (kind) => console.error('Ошибка создания WebSocket:', kind),
  })

  function sendMessage(frame: Record<string, unknown>): boolean {
    if (socket.send(JSON.stringify(frame))) return true
    console.warn('WebSocket не подключен')
    return false
  }

  function listen<T>(list: T[], handler: T): () => void {
    list.push(handler)
    return () => {
      const at = list.indexOf(handler)
      if (at >= 0) list.splice(at, 1)
    }
  }

  return {
    isConnected: socket.isConnected,
    reconnectAttempts: socket.attempts,
    /** Every retry was used: the conversation says so and offers to try again. */
    gaveUp: socket.gaveUp,
    connect: socket.connect,
    /** Tries again at once, with all five retries ahead (the "Переподключиться" button). */
    reconnect: socket.reconnect,
    disconnect: () => socket.disconnect(1000, 'page left'),
    sendMessage,
    /** `clientId` comes back in the service's "error" frame when it refuses the message. */
    sendChatMessage: (threadId: ChatId, content = '', attachments: ChatId[] = [], clientId?: string) =>
      sendMessage({ type: 'chat_message', thread_id: threadId, content, attachments, ...(clientId ? { client_id: clientId } : {}) }),
    sendTyping: (threadId: ChatId, isTyping = true) => sendMessage({ type: 'typing', thread_id: threadId, is_typing: isTyping }),
    markAsRead: (messageId: ChatId) => sendMessage({ type: 'mark_read', message_id: messageId }),
    onMessage: (handler: ChatFrameHandler) => listen(handlers, handler),
    /** Every close that was not asked for by `disconnect`, with the service's code and reason. */
    onClose: (handler: ChatCloseHandler) => listen(closeHandlers, handler),
  }
}

export type ChatSocket = ReturnType<typeof useChatSocket>
