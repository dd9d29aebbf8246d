// The social root's conversations (friends and their requests are in friends/routes.ts).
// Every call here needs a signed-in user (checked before routing, 403 otherwise).
import type { Database } from 'better-sqlite3'
import type { RoutePlugin } from '../app.js'

interface PersonRow {
  id: number
  nickname: string
  avatar: string
  vantor_level: number
}

interface ThreadRow {
  id: number
  thread_type: string
  name: string
  updated_at: string
  last_read_message_id: number
}

interface MessageRow {
  id: number
  sender_id: number
  content: string
  message_type: string
  created_at: string
}

/** The social root's storage, its statements prepared once. */
class ChatRepository {
  readonly person
  readonly threads
  readonly members
  readonly last
  readonly unread

  constructor(db: Database) {
    this.person = db.prepare('SELECT id, nickname, avatar, vantor_level FROM users WHERE id = ?')
    this.threads = db.prepare(
      `SELECT t.id, t.thread_type, t.name, t.updated_at, p.last_read_message_id
       FROM threads t JOIN thread_participants p ON p.thread_id = t.id AND p.user_id = ?`,
    )
    this.members = db.prepare('SELECT user_id FROM thread_participants WHERE thread_id = ? ORDER BY user_id').pluck()
    this.last = db.prepare(
      'SELECT id, sender_id, content, message_type, created_at FROM messages WHERE thread_id = ? ORDER BY id DESC LIMIT 1',
    )
    this.unread = db.prepare('SELECT COUNT(*) FROM messages WHERE thread_id = ? AND id > ? AND sender_id != ?').pluck()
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
}

export const chatRoutes: RoutePlugin = async (api, { app }) => {
  const chat = new ChatRepository(app.db)

  api.get('/api/chat/threads/', async (request) => {
    const me = request.user!.id
    const person = chat.people()
    const threads = chat.threads.all(me) as ThreadRow[]
    const { members, last, unread } = chat

    const records = threads.map((t) => {
      const ids = members.all(t.id) as number[]
      const newest = last.get(t.id) as MessageRow | undefined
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
        updated_at: t.updated_at,
        unread_count: unread.get(t.id, t.last_read_message_id, me) as number,
      }
    })
    // The newest conversation first.
    records.sort((a, b) => (b.last_message_at ?? b.updated_at).localeCompare(a.last_message_at ?? a.updated_at) || b.id - a.id)
    return records
  })
}
