// One open conversation: its thread, its messages (the newest page first, older pages on demand),
// who is typing, and sending. A message goes on the socket when it is open and by REST otherwise;
// one sent on the socket is never sent again by itself, because its frame carries no id the
// service could use to drop a second copy: without an echo in 10 s it waits for the player's
// "Повторить", which sends it by REST.
import { computed, ref, shallowRef, watch, type Ref } from 'vue'
import { chatApiRequest, chatEndpoints } from '@/core/api'
import { useLatest } from '@/core/async/latest'
import { useChatStore, type ChatThread } from '../stores/chat'
import {
  isOwnMessage,
  mergeMessages,
  messageFromFrame,
  normalizeMessage,
  sameId,
  sortMessages,
  type ChatId,
  type ChatMessage,
} from './records'
import { askOpening, FIRST_PAGE, takePrefetchedThread } from './threadPrefetch'
import type { ChatSocket } from './useChatSocket'

export const PAGE_SIZE = FIRST_PAGE
export const ECHO_TIMEOUT_MS = 10_000
export const TYPING_IDLE_MS = 3_000
export const SEND_FAILED = 'Ошибка отправки сообщения'

export interface TypingUser {
  id: ChatId
  nickname: string
}

/** A message sent on the socket whose echo has not come back yet. */
export interface OutgoingMessage {
  localId: string
  content: string
  attachmentIds: ChatId[]
  /** No echo in time: shown with "Повторить" until the player sends it again. */
  unconfirmed: boolean
  retrying: boolean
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

export function useConversation({ threadId, ownId, socket, blocked }: Options) {
  const chat = useChatStore()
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

  const unconfirmed = computed(() => outgoing.value.filter((o) => o.unconfirmed))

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

  function setMessage(id: ChatId, patch: Partial<ChatMessage>) {
    const at = messages.value.findIndex((m) => sameId(m.id, id))
    if (at < 0) return
    const next = messages.value.slice()
    next[at] = { ...next[at], ...patch }
    messages.value = next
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
   * the newest unread message of the others is the one report needed.
   */
  async function reportAllRead() {
    const unread = messages.value.filter((m) => !isOwnMessage(m, ownId.value) && !m.is_read_by_me)
    const newest = unread[unread.length - 1]
    if (newest) {
      await reportRead(newest)
      const ids = new Set(unread.map((m) => String(m.id)))
      messages.value = messages.value.map((m) => (ids.has(String(m.id)) ? { ...m, is_read_by_me: true } : m))
    }
    if (threadId.value !== null) chat.updateThreadUnread(threadId.value, 0)
  }

  function settleOutgoing(content: string) {
    const match = outgoing.value.find((o) => o.content === content) ?? outgoing.value[0]
    if (!match) return
    clearTimeout(echoTimers.get(match.localId))
    echoTimers.delete(match.localId)
    outgoing.value = outgoing.value.filter((o) => o !== match)
  }

  /** Handles a frame of the chat socket; answers the new message when one was added. */
  function onFrame(frame: Record<string, unknown>): ChatMessage | null {
    const id = threadId.value
    if (frame.type === 'new_message') {
      if (id === null || !sameId(frame.thread_id, id)) return null
      const message = messageFromFrame(frame)
      const own = isOwnMessage(message, ownId.value)
      if (own) settleOutgoing(message.content)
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
    if (frame.type === 'message_read' && frame.message_id !== undefined) setMessage(frame.message_id as ChatId, { is_read: true })
    return null
  }

  async function sendByRest(content: string, attachmentIds: ChatId[]): Promise<string | null> {
    const id = threadId.value
    if (id === null) return SEND_FAILED
    const answer = await chatApiRequest<Record<string, unknown>>(chatEndpoints.sendMessage, 'POST', {
      thread_id: id,
      content,
      attachments: attachmentIds,
    })
    // A 5xx (or no answer at all) has no reason worth showing to the player.
    if (!answer.ok) return (answer.status ?? 500) < 500 ? answer.data?.error || SEND_FAILED : SEND_FAILED
    if (sameId(id, threadId.value)) messages.value = mergeMessages(messages.value, [normalizeMessage(answer.data)])
    return null
  }

  /**
   * Sends one message: on the socket when it is open (answering the local id under which it
   * waits for its echo), else by REST. `error` is the failure text; the caller keeps the input then.
   */
  async function send(text: string, attachmentIds: ChatId[]): Promise<{ error: string | null; localId: string | null }> {
    const content = text.trim()
    if (blocked.value || sending.value || threadId.value === null || (content === '' && attachmentIds.length === 0)) {
      return { error: SEND_FAILED, localId: null }
    }
    sending.value = true
    try {
      if (socket.isConnected.value && socket.sendChatMessage(threadId.value, content, attachmentIds)) {
        const localId = `out-${++localSeq}`
        outgoing.value = [...outgoing.value, { localId, content, attachmentIds, unconfirmed: false, retrying: false }]
        echoTimers.set(
          localId,
          setTimeout(() => {
            echoTimers.delete(localId)
            outgoing.value = outgoing.value.map((o) => (o.localId === localId ? { ...o, unconfirmed: true } : o))
          }, ECHO_TIMEOUT_MS),
        )
        return { error: null, localId }
      }
      return { error: await sendByRest(content, attachmentIds), localId: null }
    } catch (error) {
      console.error('Failed to send a message', error)
      return { error: SEND_FAILED, localId: null }
    } finally {
      sending.value = false
    }
  }

  /** Sends an unconfirmed message again, by REST; answers the failure text or null. */
  async function retry(localId: string): Promise<string | null> {
    const item = outgoing.value.find((o) => o.localId === localId)
    if (!item || item.retrying) return null
    outgoing.value = outgoing.value.map((o) => (o === item ? { ...o, retrying: true } : o))
    let failure: string | null
    try {
      failure = await sendByRest(item.content, item.attachmentIds)
    } catch (error) {
      console.error('Failed to send a message again', error)
      failure = SEND_FAILED
    }
    outgoing.value = failure === null ? outgoing.value.filter((o) => o.localId !== localId) : outgoing.value.map((o) => (o.localId === localId ? { ...o, retrying: false } : o))
    return failure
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
    unconfirmed,
    sending,
    load,
    loadOlder,
    reportAllRead,
    onFrame,
    send,
    retry,
    onInput,
    dispose,
  }
}

export type Conversation = ReturnType<typeof useConversation>
