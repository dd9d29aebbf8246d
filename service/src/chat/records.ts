// The thread, message and attachment records as clients read them.
import type { ChatRepository, MediaRow, MessageRow, PersonRow, ThreadRow } from './repository.js'

/** Uploaded pictures are served from here by their random file name. */
export const CHAT_MEDIA_PREFIX = '/media/chat/'

export function mediaRecord(m: MediaRow) {
  return {
    id: m.id,
    media_type: m.media_type,
    original_name: m.original_name,
    mime_type: m.mime_type,
    size: m.size,
    status: m.message_id === null ? 'DRAFT' : 'SENT',
    secure_url: `${CHAT_MEDIA_PREFIX}${m.file_name}`,
    thread_id: m.thread_id,
  }
}

/**
 * A message for one reader: `is_read` tells its sender whether any other member has read it,
 * `is_read_by_me` tells the reader whether they have.
 */
export function messageRecord(
  m: MessageRow,
  person: (id: number) => PersonRow,
  media: MediaRow[],
  readMarks: Map<number, number>,
  readerId: number,
) {
  const sender = person(m.sender_id)
  let readByOthers = false
  for (const [userId, mark] of readMarks) if (userId !== m.sender_id && mark >= m.id) readByOthers = true
  return {
    id: m.id,
    thread: m.thread_id,
    sender: m.sender_id,
    sender_id: m.sender_id,
    sender_info: { id: sender.id, nickname: sender.nickname, avatar_url: sender.avatar },
    sender_nickname: sender.nickname,
    sender_avatar: sender.avatar,
    content: m.content,
    message_type: m.message_type,
    timestamp: m.created_at,
    created_at: m.created_at,
    is_edited: m.is_edited === 1,
    is_read: readByOthers,
    is_read_by_me: m.sender_id === readerId || (readMarks.get(readerId) ?? 0) >= m.id,
    attachments: media.map(mediaRecord),
  }
}

export function threadRecord(chat: ChatRepository, t: ThreadRow, me: number, person: (id: number) => PersonRow) {
  const ids = chat.members(t.id)
  const newest = chat.last(t.id, me)
  return {
    id: t.id,
    thread_type: t.thread_type,
    name: t.name,
    avatar_url: '',
    participants: ids,
    participants_info: ids.map((id) => {
      const p = person(id)
      return { id, nickname: p.nickname, avatar_url: p.avatar }
    }),
    last_message: newest
      ? {
          content: newest.content,
          message_type: newest.message_type,
          sender_id: newest.sender_id,
          sender_nickname: person(newest.sender_id).nickname,
          timestamp: newest.created_at,
        }
      : null,
    last_message_at: newest?.created_at ?? null,
    created_at: t.created_at,
    updated_at: t.updated_at,
    unread_count: chat.unread(t.id, t.last_read_message_id, me),
  }
}

/** The frame that announces a new message to every member, its sender included. */
export function newMessageFrame(m: MessageRow, sender: PersonRow, media: MediaRow[]) {
  return {
    type: 'new_message',
    thread_id: m.thread_id,
    message_id: m.id,
    sender_id: m.sender_id,
    sender_nickname: sender.nickname,
    sender_avatar: sender.avatar,
    content: m.content,
    message_type: m.message_type,
    timestamp: m.created_at,
    attachments: media.map(mediaRecord),
  }
}
