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

export function chatSocketUrl(token: string): string {
  if (getApiUrl().replace(/\/$/, '') === '') console.error('Chat socket: no service address, using the page host')
  return buildSocketUrlOrOrigin(`${CHAT_SOCKET_PATH}?token=${encodeURIComponent(token)}`)
}

export function useChatSocket(options: { WebSocketImpl?: typeof WebSocket } = {}) {
  const handlers: ChatFrameHandler[] = []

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
    onClose: (event) => console.log('❌ WebSocket отключен:', event.code, event.reason),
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

  return {
    isConnected: socket.isConnected,
    reconnectAttempts: socket.attempts,
    connect: socket.connect,
    disconnect: () => socket.disconnect(1000, 'page left'),
    sendMessage,
    sendChatMessage: (threadId: ChatId, content = '', attachments: ChatId[] = []) =>
      sendMessage({ type: 'chat_message', thread_id: threadId, content, attachments }),
    sendTyping: (threadId: ChatId, isTyping = true) => sendMessage({ type: 'typing', thread_id: threadId, is_typing: isTyping }),
    markAsRead: (messageId: ChatId) => sendMessage({ type: 'mark_read', message_id: messageId }),
    onMessage(handler: ChatFrameHandler): () => void {
      handlers.push(handler)
      return () => {
        const at = handlers.indexOf(handler)
        if (at >= 0) handlers.splice(at, 1)
      }
    },
  }
}

export type ChatSocket = ReturnType<typeof useChatSocket>
