// What happens when someone writes, types or reads, whether it came by REST or over the chat
// socket: the message is stored, every member's open chat sockets hear of it, and a member with
// no chat open gets one reminder per run of unread messages.
import type { App } from '../app.js'
import { iso } from '../db/time.js'
import { HttpError } from '../http/errors.js'
import { newMessageFrame } from './records.js'
import { ChatRepository, type MediaRow, type MessageRow } from './repository.js'

export const MAX_MESSAGE_LENGTH = 5000
export const MAX_ATTACHMENTS = 10

/** A refusal the client shows as it is: chat answers carry `error` beside `detail`. */
export function chatError(status: number, text: string): HttpError {
  return new HttpError(status, text, { error: text })
}

export const TEXT = {
  threadNotFound: 'Беседа не найдена.',
  messageNotFound: 'Сообщение не найдено.',
  empty: 'Сообщение не может быть пустым.',
  tooLong: `Сообщение не может быть длиннее ${MAX_MESSAGE_LENGTH} символов.`,
  blocked: 'Вы не можете отправлять сообщения этому пользователю.',
  badAttachment: 'Вложение не найдено.',
} as const

export interface OutgoingMessage {
  threadId: number
  content: string
  attachmentIds: number[]
}

export class ChatHub {
  readonly repo: ChatRepository

  constructor(private readonly app: App) {
    this.repo = new ChatRepository(app.db)
  }

  private now(): string {
    return iso(this.app.config.now())
  }

  /** The thread a member may write into, or the refusal. */
  private writableThread(userId: number, threadId: number) {
    const thread = this.repo.thread(userId, threadId)
    if (!thread) throw chatError(404, TEXT.threadNotFound)
    if (thread.thread_type === 'DIRECT') {
      const other = this.repo.members(threadId).find((id) => id !== userId)
      if (other !== undefined && this.repo.blocked(userId, other)) throw chatError(400, TEXT.blocked)
    }
    return thread
  }

  send(userId: number, out: OutgoingMessage): { message: MessageRow; media: MediaRow[] } {
    this.writableThread(userId, out.threadId)
    const content = out.content.trim()
    if (content.length > MAX_MESSAGE_LENGTH) throw chatError(400, TEXT.tooLong)
    const ids = [...new Set(out.attachmentIds)]
    if (ids.length > MAX_ATTACHMENTS) throw chatError(400, TEXT.badAttachment)
    const media = ids.map((id) => {
      const draft = this.repo.draft(id, userId, out.threadId)
      if (!draft) throw chatError(400, TEXT.badAttachment)
      return draft
    })
    if (content === '' && media.length === 0) throw chatError(400, TEXT.empty)
    const type = content === '' && media.length > 0 ? (media[0].media_type === 'GIF' ? 'GIF' : 'IMAGE') : 'TEXT'
    const message = this.repo.addMessage(out.threadId, userId, content, type, media, this.now())
    const attached = media.map((m) => ({ ...m, message_id: message.id }))
    this.announce(message, attached)
    return { message, media: attached }
  }

  private announce(message: MessageRow, media: MediaRow[]): void {
    const person = this.repo.people()
    const frame = newMessageFrame(message, person(message.sender_id), media)
    const sockets = this.app.chatSockets
    for (const member of this.repo.members(message.thread_id)) {
      // Whoever blocked the sender hears nothing of it, in any thread.
      if (member !== message.sender_id && this.repo.hasBlocked(member, message.sender_id)) continue
      const heard = sockets.send(member, frame)
      if (member === message.sender_id || heard > 0) continue
      // One reminder when a run of unread messages starts; the later ones add to the same run.
      const mark = this.repo.readMarksOf(message.thread_id).get(member) ?? 0
      if (this.repo.unread(message.thread_id, mark, member) !== 1) continue
      const sender = person(message.sender_id).nickname || 'Игрок'
      this.app.notifications.notifyIfWanted(member, {
        type_code: 'chat_unread_reminder',
        title: 'Непрочитанные сообщения',
        body: `${sender} ждёт ответа в личных сообщениях`,
        data: { thread_id: message.thread_id },
      })
    }
  }

  /**
   * Marks the message and every earlier one of its thread read, and tells the other members. Each
   * hears of the newest of their own messages the reader has now read (else of the message itself):
   * their client marks it and every earlier one of theirs, so all their ticks change at once.
   */
  markRead(userId: number, messageId: number): void {
    const message = this.repo.message(messageId)
    if (!message || !this.repo.thread(userId, message.thread_id)) throw chatError(404, TEXT.messageNotFound)
    const threadId = message.thread_id
    const before = this.repo.readMarksOf(threadId).get(userId) ?? 0
    if (!this.repo.markReadUpTo(threadId, userId, messageId)) return
    for (const member of this.repo.members(threadId)) {
      if (member === userId) continue
      const theirs = this.repo.newestOfSenderIn(threadId, member, before, messageId) ?? messageId
      this.app.chatSockets.send(member, { type: 'message_read', message_id: theirs, thread_id: threadId, user_id: userId })
    }
  }

  /** Relays a typing signal to the other members; strangers to the thread are ignored. */
  typing(userId: number, threadId: number, isTyping: boolean): void {
    if (!this.repo.thread(userId, threadId)) return
    const nickname = this.repo.people()(userId).nickname
    for (const member of this.repo.members(threadId)) {
      if (member !== userId) {
        this.app.chatSockets.send(member, { type: 'typing', thread_id: threadId, user_id: userId, user_nickname: nickname, is_typing: isTyping })
      }
    }
  }
}

const hubs = new WeakMap<App, ChatHub>()

/** The one hub of a running service, shared by the REST routes and the chat socket. */
export function chatHubOf(app: App): ChatHub {
  let hub = hubs.get(app)
  if (!hub) hubs.set(app, (hub = new ChatHub(app)))
  return hub
}
