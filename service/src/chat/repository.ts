// Conversations, their messages and uploaded pictures, with the statements prepared once.
// A reader never gets the messages of someone they blocked: not in pages, not as a thread's last
// message, not in unread counts.
import type { Database } from 'better-sqlite3'
import { prepared } from '../db/statements.js'

export interface PersonRow {
  id: number
  nickname: string
  avatar: string
  vantor_level: number
}

export interface ThreadRow {
  id: number
  thread_type: string
  name: string
  created_at: string
  updated_at: string
  last_read_message_id: number
}

export interface MessageRow {
  id: number
  thread_id: number
  sender_id: number
  content: string
  message_type: string
  is_edited: number
  created_at: string
}

export interface MediaRow {
  id: number
  owner_id: number
  thread_id: number
  message_id: number | null
  media_type: string
  original_name: string
  mime_type: string
  size: number
  file_name: string
  created_at: string
}

export interface NewMedia {
  owner_id: number
  thread_id: number
  media_type: string
  original_name: string
  mime_type: string
  size: number
  file_name: string
  created_at: string
}

export class ChatRepository {
  private readonly person
  private readonly threadsOf
  private readonly threadOf
  private readonly membersOf
  private readonly readMarks
  private readonly newest
  private readonly unreadCount
  private readonly newestOfSender
  private readonly page
  private readonly messageById
  private readonly insertMessage
  private readonly touchThread
  private readonly markRead
  private readonly insertThread
  private readonly insertMember
  private readonly blockBetween
  private readonly insertMedia
  private readonly mediaOwned
  private readonly attachMedia
  private readonly mediaOfMessages
  private readonly mediaByFile

  constructor(private readonly db: Database) {
    this.person = db.prepare('SELECT id, nickname, avatar, vantor_level FROM users WHERE id = ?')
    const threadColumns = 't.id, t.thread_type, t.name, t.created_at, t.updated_at, p.last_read_message_id'
    this.threadsOf = db.prepare(
      `SELECT ${threadColumns} FROM threads t JOIN thread_participants p ON p.thread_id = t.id AND p.user_id = ?`,
    )
    this.threadOf = db.prepare(
      `SELECT ${threadColumns} FROM threads t JOIN thread_participants p ON p.thread_id = t.id AND p.user_id = ? WHERE t.id = ?`,
    )
    this.membersOf = db.prepare('SELECT user_id FROM thread_participants WHERE thread_id = ? ORDER BY user_id').pluck()
    this.readMarks = db.prepare('SELECT user_id, last_read_message_id FROM thread_participants WHERE thread_id = ?')
    const visible = 'AND sender_id NOT IN (SELECT blocked_user_id FROM blocks WHERE user_id = @reader)'
    this.newest = db.prepare(`SELECT * FROM messages WHERE thread_id = @thread ${visible} ORDER BY id DESC LIMIT 1`)
    // Without the index named, a low read mark makes the planner walk every later message of
    // every thread by rowid instead of this thread's messages after the mark.
    this.unreadCount = db
      .prepare(
        `SELECT COUNT(*) FROM messages INDEXED BY messages_thread
         WHERE thread_id = @thread AND id > @after AND sender_id != @reader ${visible}`,
      )
      .pluck()
    this.newestOfSender = db
      .prepare('SELECT MAX(id) FROM messages INDEXED BY messages_thread WHERE thread_id = ? AND id > ? AND id <= ? AND sender_id = ?')
      .pluck()
    // Pages count back from the newest message: offset 0 is the latest page.
    this.page = db.prepare(`SELECT * FROM messages WHERE thread_id = @thread ${visible} ORDER BY id DESC LIMIT @limit OFFSET @offset`)
    this.messageById = db.prepare('SELECT * FROM messages WHERE id = ?')
    this.insertMessage = db.prepare(
      'INSERT INTO messages (thread_id, sender_id, content, message_type, created_at) VALUES (?, ?, ?, ?, ?)',
    )
    this.touchThread = db.prepare('UPDATE threads SET updated_at = ? WHERE id = ?')
    this.markRead = db.prepare(
      'UPDATE thread_participants SET last_read_message_id = ? WHERE thread_id = ? AND user_id = ? AND last_read_message_id < ?',
    )
    this.insertThread = db.prepare('INSERT INTO threads (thread_type, name, created_at, updated_at) VALUES (?, ?, ?, ?)')
    this.insertMember = db.prepare('INSERT INTO thread_participants (thread_id, user_id, last_read_message_id) VALUES (?, ?, ?)')
    this.blockBetween = db
      .prepare(
        'SELECT COUNT(*) FROM blocks WHERE (user_id = ? AND blocked_user_id = ?) OR (user_id = ? AND blocked_user_id = ?)',
      )
      .pluck()
    this.insertMedia = db.prepare(
      `INSERT INTO chat_media (owner_id, thread_id, media_type, original_name, mime_type, size, file_name, created_at)
       VALUES (@owner_id, @thread_id, @media_type, @original_name, @mime_type, @size, @file_name, @created_at)`,
    )
    this.mediaOwned = db.prepare('SELECT * FROM chat_media WHERE id = ? AND owner_id = ? AND thread_id = ? AND message_id IS NULL')
    this.attachMedia = db.prepare('UPDATE chat_media SET message_id = ? WHERE id = ?')
    this.mediaOfMessages = db.prepare(
      'SELECT * FROM chat_media WHERE message_id IN (SELECT value FROM json_each(?)) ORDER BY id',
    )
    this.mediaByFile = db.prepare('SELECT * FROM chat_media WHERE file_name = ?')
  }

  /** A lookup of people that reads each one once per answer. */
  people(): (id: number) => PersonRow {
    const cache = new Map<number, PersonRow>()
    return (id: number): PersonRow => {
      let p = cache.get(id)
      if (!p) {
        p = (this.person.get(id) as PersonRow | undefined) ?? { id, nickname: '', avatar: '', vantor_level: 0 }
        cache.set(id, p)
      }
      return p
    }
  }

  userExists(id: number): boolean {
    return this.person.get(id) !== undefined
  }

  threads(userId: number): ThreadRow[] {
    return this.threadsOf.all(userId) as ThreadRow[]
  }

  /** The thread as one of its members sees it; undefined for strangers and unknown ids. */
  thread(userId: number, threadId: number): ThreadRow | undefined {
    return this.threadOf.get(userId, threadId) as ThreadRow | undefined
  }

  members(threadId: number): number[] {
    return this.membersOf.all(threadId) as number[]
  }

  readMarksOf(threadId: number): Map<number, number> {
    const rows = this.readMarks.all(threadId) as { user_id: number; last_read_message_id: number }[]
    return new Map(rows.map((r) => [r.user_id, r.last_read_message_id]))
  }

  /** The newest message the reader may see. */
  last(threadId: number, readerId: number): MessageRow | undefined {
    return this.newest.get({ thread: threadId, reader: readerId }) as MessageRow | undefined
  }

  unread(threadId: number, after: number, userId: number): number {
    return this.unreadCount.get({ thread: threadId, after, reader: userId }) as number
  }

  /** One page of what the reader may see, counted from the newest message, oldest first. */
  messages(threadId: number, readerId: number, limit: number, offset: number): MessageRow[] {
    return (this.page.all({ thread: threadId, reader: readerId, limit, offset }) as MessageRow[]).reverse()
  }

  message(id: number): MessageRow | undefined {
    return this.messageById.get(id) as MessageRow | undefined
  }

  /** Whether either of the two blocked the other. */
  blocked(a: number, b: number): boolean {
    return (this.blockBetween.get(a, b, b, a) as number) > 0
  }

  /** Whether the reader blocked the sender. */
  hasBlocked(readerId: number, senderId: number): boolean {
    return (this.blockBetween.get(readerId, senderId, readerId, senderId) as number) > 0
  }

  /** Stores a message with its drafts attached, and counts it read by its sender. */
  addMessage(threadId: number, senderId: number, content: string, type: string, media: MediaRow[], at: string): MessageRow {
    return this.db.transaction(() => {
      const id = Number(this.insertMessage.run(threadId, senderId, content, type, at).lastInsertRowid)
      for (const m of media) this.attachMedia.run(id, m.id)
      this.touchThread.run(at, threadId)
      this.markRead.run(id, threadId, senderId, id)
      return this.message(id)!
    })()
  }

  /** The newest message of the sender with an id in (after, upTo], if any. */
  newestOfSenderIn(threadId: number, senderId: number, after: number, upTo: number): number | null {
    return (this.newestOfSender.get(threadId, after, upTo, senderId) as number | null) ?? null
  }

  /** Moves the reader's mark up to the message; false when it was already there. */
  markReadUpTo(threadId: number, userId: number, messageId: number): boolean {
    return this.markRead.run(messageId, threadId, userId, messageId).changes > 0
  }

  createThread(type: string, name: string, memberIds: number[], at: string): number {
    return this.db.transaction(() => {
      const id = Number(this.insertThread.run(type, name, at, at).lastInsertRowid)
      for (const m of memberIds) this.insertMember.run(id, m, 0)
      return id
    })()
  }

  /** The direct thread between two people, if one exists. */
  directThread(a: number, b: number): number | undefined {
    return prepared(
      this.db,
      `SELECT t.id FROM threads t
         JOIN thread_participants x ON x.thread_id = t.id AND x.user_id = ?
         JOIN thread_participants y ON y.thread_id = t.id AND y.user_id = ?
         WHERE t.thread_type = 'DIRECT' ORDER BY t.id LIMIT 1`,
    )
      .pluck()
      .get(a, b) as number | undefined
  }

  addMedia(m: NewMedia): MediaRow {
    const id = Number(this.insertMedia.run(m).lastInsertRowid)
    return { id, message_id: null, ...m }
  }

  /** A draft of this sender in this thread, not yet sent. */
  draft(id: number, ownerId: number, threadId: number): MediaRow | undefined {
    return this.mediaOwned.get(id, ownerId, threadId) as MediaRow | undefined
  }

  mediaOf(messageIds: number[]): Map<number, MediaRow[]> {
    const byMessage = new Map<number, MediaRow[]>()
    if (messageIds.length === 0) return byMessage
    for (const row of this.mediaOfMessages.all(JSON.stringify(messageIds)) as MediaRow[]) {
      const list = byMessage.get(row.message_id!) ?? []
      list.push(row)
      byMessage.set(row.message_id!, list)
    }
    return byMessage
  }

  mediaFile(fileName: string): MediaRow | undefined {
    return this.mediaByFile.get(fileName) as MediaRow | undefined
  }
}
