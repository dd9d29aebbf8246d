// Frames a client sends on the chat socket. Anything malformed is dropped without an answer and
// the socket stays open. Frames pass the same text checks as REST bodies: a NUL or a lone surrogate
// is never stored. A message the service refuses (blocked, unknown thread, empty, too long) is
// answered on the sender's socket with an "error" frame carrying the reason and the frame's
// `client_id`, so the client can show that very message as not sent instead of waiting for it.
import { HttpError } from '../http/errors.js'
import { jsonFault } from '../http/request-text.js'
import type { ChatHub } from './hub.js'

/** Sends one frame back on the socket the client's frame came from. */
export type Reply = (frame: Record<string, unknown>) => void

const isId = (v: unknown): v is number => typeof v === 'number' && Number.isSafeInteger(v) && v > 0

function idOf(v: unknown): number | null {
  if (isId(v)) return v
  if (typeof v === 'string' && /^\d{1,15}$/.test(v)) return isId(Number(v)) ? Number(v) : null
  return null
}

export function handleChatFrame(hub: ChatHub, userId: number, text: string, reply: Reply = () => {}): void {
  let frame: Record<string, unknown>
  try {
    const parsed: unknown = JSON.parse(text)
    if (parsed === null || typeof parsed !== 'object' || Array.isArray(parsed) || jsonFault(parsed) !== null) return
    frame = parsed as Record<string, unknown>
  } catch {
    return
  }
  try {
    switch (frame.type) {
      case 'chat_message': {
        const threadId = idOf(frame.thread_id)
        const content = frame.content ?? ''
        const attachments = frame.attachments ?? []
        if (threadId === null || typeof content !== 'string' || !Array.isArray(attachments)) return
        const ids = attachments.map(idOf)
        if (ids.some((id) => id === null)) return
        try {
          hub.send(userId, { threadId, content, attachmentIds: ids as number[] })
        } catch (error) {
          if (!(error instanceof HttpError)) throw error
          const clientId = typeof frame.client_id === 'string' ? frame.client_id.slice(0, 64) : undefined
          reply({ type: 'error', error: error.detail, thread_id: threadId, ...(clientId === undefined ? {} : { client_id: clientId }) })
        }
        return
      }
      case 'typing': {
        const threadId = idOf(frame.thread_id)
        if (threadId !== null && typeof frame.is_typing === 'boolean') hub.typing(userId, threadId, frame.is_typing)
        return
      }
      case 'mark_read': {
        const messageId = idOf(frame.message_id)
        if (messageId !== null) hub.markRead(userId, messageId)
        return
      }
    }
  } catch {
    // A refused typing signal or read report has no answer on this channel.
  }
}
