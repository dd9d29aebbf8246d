// The message and attachment records as the conversation page keeps them: REST answers and socket
// frames are brought into one form here, so the page never branches on where a message came from.
import { buildAvatarUrl } from '@/core/configs'

export type ChatId = string | number

export interface ChatAttachment {
  id: string
  media_type: string
  original_name: string
  mime_type: string
  size: number
  status: string
  secure_url: string
  thread_id: ChatId | null
}

export interface ChatMessage {
  id: ChatId
  thread?: ChatId | null
  sender?: ChatId | null
  sender_id?: ChatId | null
  senderId?: ChatId | null
  sender_info?: { id?: ChatId | null; nickname?: string; avatar_url?: string | null; avatar?: string | null } | null
  sender_nickname?: string
  sender_avatar?: string | null
  content: string
  message_type: string
  timestamp?: string | null
  created_at?: string | null
  is_edited?: boolean
  is_read?: boolean
  is_read_by_me?: boolean
  attachments: ChatAttachment[]
  /** Set on the client: sent on the socket, its echo not seen yet. */
  pending?: boolean
  [field: string]: unknown
}

/** Two ids are the same when both are present and their decimal text is equal (5 and "5"). */
export function sameId(a: unknown, b: unknown): boolean {
  if (a === null || a === undefined || b === null || b === undefined || a === '' || b === '') return false
  return String(a) === String(b)
}

const firstPresent = (...values: unknown[]) => values.find((v) => v !== null && v !== undefined)
const text = (value: unknown) => (value === null || value === undefined ? '' : String(value))

function temporaryId(): string {
  return `tmp-${Date.now()}-${Math.random().toString(36).slice(2)}`
}

export function normalizeAttachment(raw: unknown): ChatAttachment {
  const a = (raw && typeof raw === 'object' ? raw : {}) as Record<string, unknown>
  const id = firstPresent(a.id, a.media_id, a.uuid, a.pk)
  const size = Number(a.size)
  return {
    id: id === undefined ? temporaryId() : String(id),
    media_type: text(firstPresent(a.media_type, a.type) ?? 'IMAGE'),
    original_name: text(firstPresent(a.original_name, a.name)),
    mime_type: text(firstPresent(a.mime_type, a.content_type)),
    size: Number.isFinite(size) ? size : 0,
    status: text(firstPresent(a.status, a.state) ?? 'DRAFT'),
    secure_url: text(firstPresent(a.secure_url, a.url, a.path)),
    thread_id: (firstPresent(a.thread_id, a.thread) as ChatId | undefined) ?? null,
  }
}

export function normalizeMessage(raw: unknown): ChatMessage {
  const m = (raw && typeof raw === 'object' ? raw : {}) as Record<string, unknown>
  const list = Array.isArray(m.attachments) ? m.attachments : Array.isArray(m.media) ? m.media : []
  return {
    ...m,
    id: (m.id as ChatId) ?? temporaryId(),
    content: text(m.content),
    message_type: text(m.message_type) || 'TEXT',
    attachments: list.map(normalizeAttachment),
  }
}

/** A "new_message" frame as a message record. */
export function messageFromFrame(frame: Record<string, unknown>): ChatMessage {
  return normalizeMessage({
    id: frame.message_id,
    thread: frame.thread_id,
    sender: frame.sender_id,
    sender_id: frame.sender_id,
    sender_info: { id: frame.sender_id, nickname: frame.sender_nickname, avatar_url: frame.sender_avatar },
    sender_nickname: frame.sender_nickname,
    sender_avatar: frame.sender_avatar,
    content: frame.content,
    message_type: frame.message_type,
    timestamp: frame.timestamp,
    is_edited: false,
    attachments: Array.isArray(frame.attachments) ? frame.attachments : [],
  })
}

export function senderOf(m: ChatMessage): unknown {
  return firstPresent(m.sender, m.sender_id, m.senderId, m.sender_info?.id)
}

/** Whether the message is the player's own; with no known own id nothing is. */
export function isOwnMessage(m: ChatMessage, ownId: ChatId | null): boolean {
  if (ownId === null) return false
  const sender = senderOf(m)
  if (sender === undefined || sender === null) return false
  const [a, b] = [Number(sender), Number(ownId)]
  if (String(sender).trim() !== '' && Number.isFinite(a) && Number.isFinite(b)) return a === b
  return String(sender) === String(ownId)
}

// Times are read once per message record: a thread of thousands is sorted and split into days
// again each time a page of older messages arrives.
const times = new WeakMap<ChatMessage, number>()

export function timeOf(m: ChatMessage): number {
  let t = times.get(m)
  if (t === undefined) {
    t = Date.parse(text(m.timestamp ?? m.created_at))
    if (Number.isNaN(t)) t = 0
    times.set(m, t)
  }
  return t
}

/** Oldest first; equal times keep their order. */
export function sortMessages(list: ChatMessage[]): ChatMessage[] {
  return list
    .map((m, i) => [m, i, timeOf(m)] as const)
    .sort(([, i, a], [, j, b]) => a - b || i - j)
    .map(([m]) => m)
}

/**
 * Adds messages that are not there yet (the same id arriving by the socket and by REST is kept
 * once) and answers the list sorted. Both lists are sorted already, so they are merged in one pass.
 */
export function mergeMessages(current: ChatMessage[], incoming: ChatMessage[]): ChatMessage[] {
  const known = new Set(current.map((m) => String(m.id)))
  const added: ChatMessage[] = []
  for (const m of incoming) {
    const key = String(m.id)
    if (known.has(key)) continue
    known.add(key)
    added.push(m)
  }
  if (added.length === 0) return current
  const fresh = sortMessages(added)
  const out: ChatMessage[] = new Array(current.length + fresh.length)
  let [i, j, k] = [0, 0, 0]
  // On equal times the message already shown stays first.
  while (i < current.length && j < fresh.length) out[k++] = timeOf(fresh[j]) < timeOf(current[i]) ? fresh[j++] : current[i++]
  while (i < current.length) out[k++] = current[i++]
  while (j < fresh.length) out[k++] = fresh[j++]
  return out
}

/** A media path of the service as an address to show: the social avatar rule. */
export function mediaUrl(path: unknown): string | null {
  return buildAvatarUrl(path)
}

/**
 * The pictures a message shows: its attachments with an address, or for older picture messages
 * without attachments the content taken as the picture's path.
 */
export function picturesOf(m: ChatMessage): { url: string; alt: string; isGif: boolean }[] {
  const shown = m.attachments
    .filter((a) => a.secure_url !== '')
    .map((a) => ({ url: mediaUrl(a.secure_url)!, alt: a.original_name || 'Вложение', isGif: a.media_type === 'GIF' }))
  if (shown.length > 0) return shown
  if ((m.message_type === 'IMAGE' || m.message_type === 'GIF') && m.content.trim() !== '') {
    return [{ url: mediaUrl(m.content.trim())!, alt: 'Вложение', isGif: m.message_type === 'GIF' }]
  }
  return []
}
