// One open conversation: its thread, its messages (the newest page first, older pages on demand),
// who is typing, and sending. A message goes on the socket when it is open and by REST otherwise,
// and is shown at once in its own bubble: on its way, then sent, or not sent with the reason and
// "Повторить". One sent on the socket is answered by its echo ("new_message") or by the service's
// refusal ("error"); a close before either, or no answer in 10 s, leaves it not sent. It is never
// sent again by itself, because its frame carries nothing the service could use to drop a second
// copy: "Повторить" sends it by REST, whose answer is final. What is not sent yet is kept on the
// device, so a reload loses nothing.
import { computed, ref, shallowRef, watch, type Ref } from 'vue'
import { chatApiRequest, chatEndpoints } from '@/core/api'
import { useLatest } from '@/core/async/latest'
import { useChatStore, type ChatThread } from '../stores/chat'
import { useUnsentStore, type UnsentMessage } from '../stores/unsent'
import { isTooLong, TOO_LONG } from './limits'
import {
  isOwnMessage,
  mergeMessages,
  messageFromFrame,
  normalizeMessage,
  sameId,
  sortMessages,
  timeOf,
  type ChatAttachment,
  type ChatId,
  type ChatMessage,
} from './records'
import { askOpening, FIRST_PAGE, takePrefetchedThread } from './threadPrefetch'
import type { ChatSocket } from './useChatSocket'

export const PAGE_SIZE = FIRST_PAGE
export const ECHO_TIMEOUT_MS = 10_000
export const TYPING_IDLE_MS = 3_000
export const SEND_FAILED = 'Ошибка отправки сообщения'
/** Sent on the socket, and the service neither showed nor refused it in time. */
export const NOT_CONFIRMED = 'Сервис не подтвердил отправку'
/** The socket closed while the message waited for its answer. */
export const CONNECTION_LOST = 'Связь с чатом прервалась'
/** The socket closed because the frame was larger than the service takes (1009). */
export const FRAME_TOO_BIG = 'Сообщение слишком большое для отправки.'
/** On its way when the page was closed or reloaded, and not found among the sent ones after. */
export const INTERRUPTED = 'Отправка прервалась'
/**
 * A kept message that was on its way is taken as sent when an own message with its text turns up
 * this long before its local time or later (the device's clock and the service's may differ).
 */
const SAME_MESSAGE_SKEW_MS = 5 * 60_000

export interface TypingUser {
  id: ChatId
  nickname: string
}

/** A message the player sent that the service has not shown yet: on its way, or refused. */
export interface OutgoingMessage {
  localId: string
  content: string
  attachments: ChatAttachment[]
  createdAt: number
  state: 'sending' | 'failed'
  /** The reason shown with "Не отправлено". */
  reason: string | null
  /** Sent on the socket and waiting for its echo or refusal there. */
  onSocket: boolean
}

interface Options {
  threadId: Ref<number | null>
  ownId: Ref<ChatId | null>
  socket: ChatSocket
  /** Whether the player may not write here (a block either way). */
  blocked: Ref<boolean>
}

function pageOf(data: unknown): unknown[] {
  if (Array.isArray(data)) return data
  const list = (data as { messages?: unknown } | null)?.messages
  return Array.isArray(list) ? list : []
}

const sendableIds = (attachments: ChatAttachment[]): ChatId[] => attachments.map((a) => a.id).filter((id) => !id.startsWith('tmp-'))

export function useConversation({ threadId, ownId, socket, blocked }: Options) {
  const chat = useChatStore()
  const unsent = useUnsentStore()
  const thread = shallowRef<ChatThread | null>(null)
  const threadLoading = ref(false)
  const messages = shallowRef<ChatMessage[]>([])
  const messagesLoading = ref(false)
  const firstLoadDone = ref(false)
  const hasOlder = ref(false)
  const olderLoading = ref(false)
  const typing = ref<TypingUser[]>([])
  const outgoing = ref<OutgoingMessage[]>([])
  const sending = ref(false)
  const latest = useLatest()
  const echoTimers = new Map<string, ReturnType<typeof setTimeout>>()
  let typingTimer: ReturnType<typeof setTimeout> | null = null
  let localSeq = 0

  const failed = computed(() => outgoing.value.filter((o) => o.state === 'failed'))

  function clear() {
    latest.cancel()
    thread.value = null
    messages.value = []
    firstLoadDone.value = false
    hasOlder.value = false
    typing.value = []
    for (const timer of echoTimers.values()) clearTimeout(timer)
    echoTimers.clear()
    outgoing.value = []
  }

  // ---- the device's copy of what is not sent yet
  function remember(item: OutgoingMessage, thread: ChatId) {
    if (ownId.value === null) return
    const kept: UnsentMessage = {
      localId: item.localId,
      content: item.content,
      attachments: item.attachments,
      createdAt: item.createdAt,
      reason: item.state === 'failed' ? item.reason : null,
    }
    unsent.keep(ownId.value, thread, kept)
  }

  function forgetKept(localId: string, thread: ChatId) {
    if (ownId.value !== null) unsent.forget(ownId.value, thread, localId)
  }

  /**
   * The kept messages of this thread, shown as not sent. One that was on its way is dropped when the
   * loaded page shows it arrived after all.
   */
  function restoreKept(id: number) {
    if (ownId.value === null) return
    const own = messages.value.filter((m) => isOwnMessage(m, ownId.value))
    const arrived = (k: UnsentMessage) =>
      k.reason === null && own.some((m) => m.content === k.content.trim() && timeOf(m) >= k.createdAt - SAME_MESSAGE_SKEW_MS)
    const restored: OutgoingMessage[] = []
    for (const k of unsent.messagesOf(ownId.value, id)) {
      if (arrived(k)) {
        unsent.forget(ownId.value, id, k.localId)
        continue
      }
      restored.push({
        localId: k.localId,
        content: k.content,
        attachments: Array.isArray(k.attachments) ? k.attachments : [],
        createdAt: k.createdAt,
        state: 'failed',
        reason: k.reason ?? INTERRUPTED,
        onSocket: false,
      })
    }
    outgoing.value = restored
  }

  /** Loads the thread and its newest page; answers false when the thread cannot be shown. */
  async function load(): Promise<boolean> {
    clear()
    const id = threadId.value
    if (id === null) return false
    const ticket = latest.start()
    threadLoading.value = true
    messagesLoading.value = true
    const [threadAnswer, pageAnswer] = await (takePrefetchedThread(id) ?? askOpening(id))
    if (!ticket.isCurrent()) return true
    threadLoading.value = false
    messagesLoading.value = false
    if (!threadAnswer.ok || !threadAnswer.data) {
      console.error('Failed to load the thread', threadAnswer.status, threadAnswer.data?.error)
      return false
    }
    thread.value = threadAnswer.data
    chat.upsertThread(threadAnswer.data)
    if (pageAnswer.ok) {
      const page = pageOf(pageAnswer.data)
      messages.value = sortMessages(page.map(normalizeMessage))
      hasOlder.value = page.length === PAGE_SIZE
    } else {
      console.error('Failed to load messages', pageAnswer.status, pageAnswer.data?.error)
    }
    restoreKept(id)
    return true
  }

  /** The next older page (offset = the messages the service already gave); false when none is left. */
  async function loadOlder(): Promise<number> {
    const id = threadId.value
    if (id === null || olderLoading.value || !hasOlder.value) return 0
    olderLoading.value = true
    try {
      const answer = await chatApiRequest<unknown>(chatEndpoints.threadMessages(id, PAGE_SIZE, messages.value.length))
      if (!sameId(id, threadId.value) || !answer.ok) return 0
      const page = pageOf(answer.data)
      hasOlder.value = page.length === PAGE_SIZE
      const before = messages.value.length
      messages.value = mergeMessages(messages.value, page.map(normalizeMessage))
      return messages.value.length - before
    } finally {
      olderLoading.value = false
    }
  }

  /**
   * Reads the newest page again after the socket was away: messages written meanwhile are added
   * and reported read, ticks that changed are taken over, and a bubble whose message arrived after
   * all is settled.
   */
  async function catchUp() {
    const id = threadId.value
    if (id === null) return
    const answer = await chatApiRequest<unknown>(chatEndpoints.threadMessages(id, PAGE_SIZE, 0))
    if (!sameId(id, threadId.value) || !answer.ok) return
    const fresh = pageOf(answer.data).map(normalizeMessage)
    const read = new Set(fresh.filter((m) => m.is_read).map((m) => String(m.id)))
    const known = new Set(messages.value.map((m) => String(m.id)))
    for (const m of fresh) if (!known.has(String(m.id)) && isOwnMessage(m, ownId.value)) settleByEcho(m)
    const updated = messages.value.map((m) => (read.has(String(m.id)) && !m.is_read ? { ...m, is_read: true } : m))
    messages.value = mergeMessages(updated, fresh)
    await reportAllRead()
  }

  function setMessage(id: ChatId, patch: Partial<ChatMessage>) {
    const at = messages.value.findIndex((m) => sameId(m.id, id))
    if (at < 0) return
    const next = messages.value.slice()
    next[at] = { ...next[at], ...patch }
    messages.value = next
  }

  /**
   * Someone read up to this message: the service moves a reader's mark over it and everything
   * before it, so every own message up to it is read too, not only the one named.
   */
  function markReadUpTo(id: ChatId) {
    const at = messages.value.findIndex((m) => sameId(m.id, id))
    if (at < 0) return
    let changed = false
    const next = messages.value.map((m, i) => {
      if (i > at || m.is_read || (i < at && !isOwnMessage(m, ownId.value))) return m
      changed = true
      return { ...m, is_read: true }
    })
    if (changed) messages.value = next
  }

  /** Reports a message of someone else as read, on the socket when it is open. */
  async function reportRead(m: ChatMessage) {
    if (isOwnMessage(m, ownId.value) || m.is_read_by_me) return
    try {
      if (!socket.isConnected.value || !socket.markAsRead(m.id)) {
        const answer = await chatApiRequest(chatEndpoints.markMessageRead(m.id), 'POST')
        if (!answer.ok) console.error('Failed to mark a message read', answer.status)
      }
    } catch (error) {
      console.error('Failed to mark a message read', error)
    }
    setMessage(m.id, { is_read_by_me: true })
  }

  /**
   * After the first page shows: the service marks a message and everything before it read, so
   * one report of the newest message of the others covers all of them.
   */
  async function reportAllRead() {
    const others = messages.value.filter((m) => !isOwnMessage(m, ownId.value))
    const newest = others[others.length - 1]
    const unread = others.filter((m) => !m.is_read_by_me)
    if (newest && unread.length > 0) {
      // The newest one even when it alone was read already: the earlier ones still are not.
      await reportRead({ ...newest, is_read_by_me: false })
      const ids = new Set(unread.map((m) => String(m.id)))
      messages.value = messages.value.map((m) => (ids.has(String(m.id)) ? { ...m, is_read_by_me: true } : m))
    }
    if (threadId.value !== null) chat.updateThreadUnread(threadId.value, 0)
  }

  // ---- sending
  function patchOutgoing(localId: string, patch: Partial<OutgoingMessage>) {
    const item = outgoing.value.find((o) => o.localId === localId)
    if (!item) return
    const next = { ...item, ...patch }
    outgoing.value = outgoing.value.map((o) => (o === item ? next : o))
    const id = threadId.value
    if (id !== null) remember(next, id)
  }

  function stopEchoTimer(localId: string) {
    clearTimeout(echoTimers.get(localId))
    echoTimers.delete(localId)
  }

  function fail(localId: string, reason: string) {
    stopEchoTimer(localId)
    patchOutgoing(localId, { state: 'failed', reason, onSocket: false })
  }

  /** The message is shown by the service now: its bubble and its kept copy go. */
  function settle(localId: string) {
    stopEchoTimer(localId)
    outgoing.value = outgoing.value.filter((o) => o.localId !== localId)
    const id = threadId.value
    if (id !== null) forgetKept(localId, id)
  }

  /** An own message arrived: the oldest bubble with the same text was it. */
  function settleByEcho(message: ChatMessage) {
    const same = outgoing.value.filter((o) => o.content === message.content)
    const match = same.find((o) => o.state === 'sending') ?? same.find((o) => o.reason === NOT_CONFIRMED || o.reason === CONNECTION_LOST)
    if (match) settle(match.localId)
  }

  /** A message sent on the socket was refused there: its bubble says why. */
  function refusedOnSocket(frame: Record<string, unknown>) {
    const waiting = outgoing.value.filter((o) => o.onSocket)
    const byId = typeof frame.client_id === 'string' ? waiting.find((o) => o.localId === frame.client_id) : undefined
    // Without a client id the service answers frames in order: the refusal is the oldest one's.
    const item = byId ?? (frame.client_id === undefined ? waiting[0] : undefined)
    if (!item) return
    const reason = typeof frame.error === 'string' && frame.error.trim() !== '' ? frame.error : SEND_FAILED
    fail(item.localId, reason)
  }

  /** The socket closed on its own: whatever waited on it for an answer gets none. */
  function onSocketClosed(close: { code: number }) {
    const reason = close.code === 1009 ? FRAME_TOO_BIG : CONNECTION_LOST
    for (const item of outgoing.value.filter((o) => o.onSocket)) fail(item.localId, reason)
  }

  /** Handles a frame of the chat socket; answers the new message when one was added. */
  function onFrame(frame: Record<string, unknown>): ChatMessage | null {
    const id = threadId.value
    if (frame.type === 'new_message') {
      if (id === null || !sameId(frame.thread_id, id)) return null
      const message = messageFromFrame(frame)
      const own = isOwnMessage(message, ownId.value)
      if (own) settleByEcho(message)
      const before = messages.value
      messages.value = mergeMessages(before, [message])
      if (messages.value === before) return null
      if (!own) void reportRead(message)
      chat.upsertThread({ id, last_message: message, last_message_at: message.timestamp, unread_count: 0 })
      typing.value = typing.value.filter((t) => !sameId(t.id, message.sender))
      return message
    }
    if (frame.type === 'typing') {
      if (id === null || !sameId(frame.thread_id, id) || sameId(frame.user_id, ownId.value)) return null
      const userId = frame.user_id as ChatId
      const present = typing.value.some((t) => sameId(t.id, userId))
      if (frame.is_typing === true && !present) typing.value = [...typing.value, { id: userId, nickname: String(frame.user_nickname ?? '') }]
      if (frame.is_typing === false && present) typing.value = typing.value.filter((t) => !sameId(t.id, userId))
      return null
    }
    if (frame.type === 'message_read' && frame.message_id !== undefined) {
      if (frame.thread_id === undefined || id === null || sameId(frame.thread_id, id)) markReadUpTo(frame.message_id as ChatId)
      return null
    }
    if (frame.type === 'error') {
      if (frame.thread_id === undefined || id === null || sameId(frame.thread_id, id)) refusedOnSocket(frame)
    }
    return null
  }

  /** Sends by REST; answers the failure text, or null once the stored message is shown. */
  async function sendByRest(item: OutgoingMessage): Promise<string | null> {
    const id = threadId.value
    if (id === null) return SEND_FAILED
    let answer
    try {
      answer = await chatApiRequest<Record<string, unknown>>(chatEndpoints.sendMessage, 'POST', {
        thread_id: id,
        content: item.content,
        attachments: sendableIds(item.attachments),
      })
    } catch (error) {
      console.error('Failed to send a message', error)
      return SEND_FAILED
    }
    // A 5xx (or no answer at all) has no reason worth showing to the player.
    if (!answer.ok) return (answer.status ?? 500) < 500 ? answer.data?.error || SEND_FAILED : SEND_FAILED
    if (sameId(id, threadId.value)) messages.value = mergeMessages(messages.value, [normalizeMessage(answer.data)])
    return null
  }

  async function deliverByRest(localId: string) {
    const item = outgoing.value.find((o) => o.localId === localId)
    if (!item) return
    const failure = await sendByRest(item)
    if (failure === null) settle(localId)
    else fail(localId, failure)
  }

  /** Why the text cannot be sent as it is, or null; an empty message is simply not sent. */
  function refusal(text: string, attachments: ChatAttachment[]): string | null {
    if (isTooLong(text)) return TOO_LONG
    if (blocked.value || threadId.value === null || (text.trim() === '' && attachments.length === 0)) return SEND_FAILED
    return null
  }

  /**
   * Sends one message: its bubble shows at once, on its way; the answer (the echo, the refusal or
   * the REST result) settles it. Answers the bubble's local id, or null when nothing was sent.
   */
  async function send(text: string, attachments: ChatAttachment[] = []): Promise<string | null> {
    const id = threadId.value
    if (id === null || sending.value || refusal(text, attachments) !== null) return null
    const item: OutgoingMessage = {
      localId: `out-${Date.now().toString(36)}-${++localSeq}`,
      content: text.trim(),
      attachments,
      createdAt: Date.now(),
      state: 'sending',
      reason: null,
      onSocket: false,
    }
    outgoing.value = [...outgoing.value, item]
    remember(item, id)
    if (socket.isConnected.value && socket.sendChatMessage(id, item.content, sendableIds(attachments), item.localId)) {
      patchOutgoing(item.localId, { onSocket: true })
      echoTimers.set(
        item.localId,
        setTimeout(() => fail(item.localId, NOT_CONFIRMED), ECHO_TIMEOUT_MS),
      )
      return item.localId
    }
    sending.value = true
    try {
      await deliverByRest(item.localId)
    } finally {
      sending.value = false
    }
    return item.localId
  }

  /** Sends a message that was not sent again, by REST, whose answer is final. */
  async function retry(localId: string): Promise<void> {
    const item = outgoing.value.find((o) => o.localId === localId)
    if (!item || item.state !== 'failed') return
    patchOutgoing(localId, { state: 'sending', reason: null })
    await deliverByRest(localId)
  }

  /** The player gives up on a message that was not sent. */
  function discard(localId: string) {
    const item = outgoing.value.find((o) => o.localId === localId)
    if (item?.state === 'failed') settle(localId)
  }

  function stopTyping() {
    if (typingTimer !== null) clearTimeout(typingTimer)
    typingTimer = null
  }

  /** Called on every keystroke: a "typing" frame now and a closing one 3 s after the last. */
  function onInput() {
    const id = threadId.value
    if (blocked.value || id === null || !socket.isConnected.value) return
    socket.sendTyping(id, true)
    stopTyping()
    typingTimer = setTimeout(() => {
      typingTimer = null
      socket.sendTyping(id, false)
    }, TYPING_IDLE_MS)
  }

  function dispose() {
    stopTyping()
    clear()
  }

  watch(threadId, () => stopTyping())

  return {
    thread,
    threadLoading,
    messages,
    messagesLoading,
    firstLoadDone,
    hasOlder,
    olderLoading,
    typing,
    outgoing,
    failed,
    sending,
    load,
    loadOlder,
    catchUp,
    reportAllRead,
    onFrame,
    onSocketClosed,
    refusal,
    send,
    retry,
    discard,
    onInput,
    dispose,
  }
}

export type Conversation = ReturnType<typeof useConversation>
