// What the player wrote in a conversation and the service has not taken yet: the text left in each
// composer and the messages that are on their way or were refused. Kept on the device, so a reload
// or a restart of the program loses nothing typed.
//
// Kept by player (their user id) instead of being emptied on sign-out: a session the service ends
// on its own must not take the player's words with it, and another player signing in on this
// device reads only their own entries.
import { defineStore } from 'pinia'
import { ref } from 'vue'
import type { ChatAttachment, ChatId } from '../chat/records'

export interface UnsentMessage {
  localId: string
  content: string
  attachments: ChatAttachment[]
  /** When the player sent it, milliseconds since the epoch. */
  createdAt: number
  /** Why it was not sent; null while it is on its way. */
  reason: string | null
}

interface ThreadUnsent {
  draft: string
  messages: UnsentMessage[]
}

type Book = Record<string, Record<string, ThreadUnsent>>

export const useUnsentStore = defineStore(
  'chatUnsent',
  () => {
    const byPlayer = ref<Book>({})

    // The stored copy may come from an older or a broken save: anything not of the expected shape
    // counts as nothing kept.
    function entry(player: ChatId, thread: ChatId): ThreadUnsent | undefined {
      const found = (byPlayer.value?.[String(player)] as Record<string, ThreadUnsent> | undefined)?.[String(thread)]
      if (!found || typeof found !== 'object') return undefined
      return {
        draft: typeof found.draft === 'string' ? found.draft : '',
        messages: Array.isArray(found.messages) ? found.messages.filter((m) => m && typeof m.localId === 'string' && typeof m.content === 'string') : [],
      }
    }

    /** Changes one thread's entry and drops entries (and players) left with nothing in them. */
    function update(player: ChatId, thread: ChatId, change: (current: ThreadUnsent) => ThreadUnsent) {
      const p = String(player)
      const t = String(thread)
      const threads = { ...(byPlayer.value?.[p] ?? {}) }
      const next = change(entry(player, thread) ?? { draft: '', messages: [] })
      if (next.draft === '' && next.messages.length === 0) delete threads[t]
      else threads[t] = next
      const book = { ...byPlayer.value }
      if (Object.keys(threads).length === 0) delete book[p]
      else book[p] = threads
      byPlayer.value = book
    }

    const draftOf = (player: ChatId, thread: ChatId): string => entry(player, thread)?.draft ?? ''
    const messagesOf = (player: ChatId, thread: ChatId): UnsentMessage[] => entry(player, thread)?.messages ?? []

    function setDraft(player: ChatId, thread: ChatId, draft: string) {
      if (draftOf(player, thread) === draft) return
      update(player, thread, (e) => ({ ...e, draft }))
    }

    /** Adds the message, or replaces the one with its local id. */
    function keep(player: ChatId, thread: ChatId, message: UnsentMessage) {
      update(player, thread, (e) => {
        const at = e.messages.findIndex((m) => m.localId === message.localId)
        const messages = at < 0 ? [...e.messages, message] : e.messages.map((m, i) => (i === at ? message : m))
        return { ...e, messages }
      })
    }

    function forget(player: ChatId, thread: ChatId, localId: string) {
      if (!messagesOf(player, thread).some((m) => m.localId === localId)) return
      update(player, thread, (e) => ({ ...e, messages: e.messages.filter((m) => m.localId !== localId) }))
    }

    return { byPlayer, draftOf, messagesOf, setDraft, keep, forget }
  },
  { persist: { storage: 'localStorage', key: 'vantor_chat_unsent' } },
)
