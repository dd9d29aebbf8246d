// How a conversation is named, pictured and previewed on the list and in the page header.
import { pluralForm, type PluralForms } from '@/core/format'
import type { ChatThread } from '../stores/chat'
import { mediaUrl, sameId, type ChatId } from './records'

export interface Participant {
  id: ChatId | null
  nickname: string
  avatar: string | null
}

export const PARTICIPANTS: PluralForms = { one: 'участник', few: 'участника', many: 'участников' }

const MONTHS_SHORT = ['янв', 'фев', 'мар', 'апр', 'мая', 'июн', 'июл', 'авг', 'сен', 'окт', 'ноя', 'дек']
const MONTHS_FULL = ['января', 'февраля', 'марта', 'апреля', 'мая', 'июня', 'июля', 'августа', 'сентября', 'октября', 'ноября', 'декабря']

/** The player's own id: the user record's `id`, else its `user_id`. */
export function ownIdOf(user: Record<string, unknown> | null | undefined): ChatId | null {
  const id = user?.id ?? user?.user_id
  return typeof id === 'number' || (typeof id === 'string' && id !== '') ? id : null
}

export function participantsOf(thread: ChatThread | null | undefined): Participant[] {
  if (!thread) return []
  const info = thread.participants_info
  if (Array.isArray(info)) {
    return info.map((raw) => {
      const p = (raw ?? {}) as Record<string, unknown>
      const id = p.id ?? p.user_id ?? p.participant_id ?? p.user
      return {
        id: typeof id === 'number' || typeof id === 'string' ? id : null,
        nickname: String(p.nickname ?? p.username ?? ''),
        avatar: (p.avatar_url as string) || (p.avatar as string) || null,
      }
    })
  }
  const ids = Array.isArray(thread.participant_ids) ? thread.participant_ids : Array.isArray(thread.participants) ? thread.participants : []
  return (ids as ChatId[]).map((id) => ({ id, nickname: '', avatar: null }))
}

export function othersOf(thread: ChatThread | null | undefined, ownId: ChatId | null): Participant[] {
  return participantsOf(thread).filter((p) => !sameId(p.id, ownId))
}

export const isGroup = (thread: ChatThread | null | undefined) => thread?.thread_type === 'GROUP'

export function threadTitle(thread: ChatThread, ownId: ChatId | null): string {
  if (isGroup(thread)) return (thread.name as string) || 'Групповой чат'
  const other = othersOf(thread, ownId)[0] ?? participantsOf(thread)[0]
  return other?.nickname || 'Личная беседа'
}

export function threadPicture(thread: ChatThread, ownId: ChatId | null): string | null {
  const other = othersOf(thread, ownId)[0]
  if (isGroup(thread)) return mediaUrl(thread.avatar_url || thread.avatar) ?? mediaUrl(other?.avatar)
  return mediaUrl(other?.avatar)
}

/** "Групповой чат: {name}", "Чат с {nickname}", or "Загрузка беседы" before the thread is known. */
export function threadDocumentTitle(thread: ChatThread | null, ownId: ChatId | null): string {
  if (!thread) return 'Загрузка беседы'
  if (isGroup(thread)) return thread.name ? `Групповой чат: ${thread.name as string}` : 'Групповой чат'
  return `Чат с ${threadTitle(thread, ownId)}`
}

export function participantsText(n: number): string {
  return `${n} ${pluralForm(n, PARTICIPANTS)}`
}

/** A count badge: hidden (null) for 0 and less, "99+" above 99. */
export function lastActivity(thread: ChatThread): unknown {
  const last = thread.last_message as Record<string, unknown> | null | undefined
  return thread.last_message_at ?? last?.timestamp ?? thread.updated_at
}

/** "только что", "{N} мин", "{N} ч", "{N} д", then the day and short month. */
export function ageText(value: unknown, now: Date = new Date()): string {
  const t = typeof value === 'string' || typeof value === 'number' ? new Date(value) : null
  if (!t || Number.isNaN(t.getTime())) return ''
  const minutes = Math.floor((now.getTime() - t.getTime()) / 60_000)
  if (minutes < 1) return 'только что'
  if (minutes < 60) return `${minutes} мин`
  const hours = Math.floor(minutes / 60)
  if (hours < 24) return `${hours} ч`
  const days = Math.floor(hours / 24)
  if (days < 7) return `${days} д`
  return `${t.getDate()} ${MONTHS_SHORT[t.getMonth()]}`
}

export function previewText(thread: ChatThread, ownId: ChatId | null): string {
  const last = thread.last_message as Record<string, unknown> | null | undefined
  if (!last) return 'Нет сообщений'
  let prefix = ''
  if (sameId(last.sender_id ?? last.sender, ownId)) prefix = 'Вы: '
  else if (isGroup(thread) && last.sender_nickname) prefix = `${last.sender_nickname as string}: `
  const body = last.message_type === 'IMAGE' ? '📷 Изображение' : last.message_type === 'GIF' ? '🎬 GIF' : String(last.content ?? '')
  return prefix + body
}

/** Two letters of a name: the first of the first two words, or the first two of one word. */
export function initials(name: unknown): string {
  const words = String(name ?? '').trim().split(/\s+/).filter(Boolean)
  if (words.length === 0) return 'И'
  const [first, second] = words
  return ((first[0] ?? '') + (second ? second[0] : (first[1] ?? ''))).toUpperCase()
}

/** The line above a day's first message: "Сегодня", "Вчера", else "5 марта 2026". */
export function dayLabel(time: number, now: Date = new Date()): string {
  const d = new Date(time)
  const startOf = (x: Date) => new Date(x.getFullYear(), x.getMonth(), x.getDate()).getTime()
  const diff = Math.round((startOf(now) - startOf(d)) / 86_400_000)
  if (diff === 0) return 'Сегодня'
  if (diff === 1) return 'Вчера'
  return `${d.getDate()} ${MONTHS_FULL[d.getMonth()]} ${d.getFullYear()}`
}
