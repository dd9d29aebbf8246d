// The social root: the friend requests and conversation list that the navigation bar counts.
// Every call here needs a signed-in user (checked before routing, 403 otherwise).
import type { Database } from 'better-sqlite3'
import type { RoutePlugin } from '../app.js'

interface PersonRow {
  id: number
  nickname: string
  avatar: string
  vantor_level: number
}

interface RequestRow {
  id: number
  from_user: number
  to_user: number
  message: string
  created_at: string
  updated_at: string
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
  readonly requestsTo
  readonly requestsFrom
  readonly threads
  readonly members
  readonly last
  readonly unread

  constructor(db: Database) {
    this.person = db.prepare('SELECT id, nickname, avatar, vantor_level FROM users WHERE id = ?')
    this.requestsTo = db.prepare('SELECT * FROM friend_requests WHERE to_user = ? ORDER BY created_at DESC, id DESC')
    this.requestsFrom = db.prepare('SELECT * FROM friend_requests WHERE from_user = ? ORDER BY created_at DESC, id DESC')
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

/** A request with both sides spelled out in every form the client reads. */
function requestRecord(r: RequestRow, person: (id: number) => PersonRow, otherSide: 'from' | 'to') {
  const from = person(r.from_user)
  const to = person(r.to_user)
  const info = (p: PersonRow) => ({ avatar_url: p.avatar, nickname: p.nickname, vantor_level: p.vantor_level })
  return {
    id: r.id,
    from_user: r.from_user,
    to_user: r.to_user,
    from_user_info: info(from),
    to_user_info: info(to),
    from_user_avatar: from.avatar,
    from_user_nickname: from.nickname,
    from_user_vantor_level: from.vantor_level,
    to_user_avatar: to.avatar,
    to_user_nickname: to.nickname,
    to_user_vantor_level: to.vantor_level,
    vantor_level: (otherSide === 'from' ? from : to).vantor_level,
    message: r.message,
    created_at: r.created_at,
    updated_at: r.updated_at,
  }
}

export const chatRoutes: RoutePlugin = async (api, { app }) => {
  const chat = new ChatRepository(app.db)

  api.get('/api/chat/friends/requests/', async (request) => {
    const me = request.user!.id
    const person = chat.people()
    return {
      incoming: (chat.requestsTo.all(me) as RequestRow[]).map((r) => requestRecord(r, person, 'from')),
      outgoing: (chat.requestsFrom.all(me) as RequestRow[]).map((r) => requestRecord(r, person, 'to')),
    }
  })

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
