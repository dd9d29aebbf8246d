// Friendships, pending requests and blocks. A pending request is a row of friend_requests; an
// accepted one becomes a friendship (one row per pair, the smaller id first) and its row goes; a
// refused one keeps its row as 'REJECTED', which only the staff's lists read.
import type { Database } from 'better-sqlite3'

export interface PersonRow {
  id: number
  nickname: string
  avatar: string
  vantor_level: number
  is_public: number
}

export interface RequestRow {
  id: number
  from_user: number
  to_user: number
  message: string
  created_at: string
  updated_at: string
}

export interface FriendRow {
  friendship_id: number
  friend_id: number
  created_at: string
}

export interface BlockRow {
  id: number
  user_id: number
  blocked_user_id: number
  created_at: string
}

/** Only open requests count for players: a refused one is history. */
const PENDING = "status = 'PENDING'"

const pair = (a: number, b: number): [number, number] => (a < b ? [a, b] : [b, a])

export class FriendsRepository {
  private readonly personById
  private readonly friendsOf
  private readonly friendshipById
  private readonly friendshipOf
  private readonly requestById
  private readonly requestBetween
  private readonly requestsTo
  private readonly requestsFrom
  private readonly blocksOf
  private readonly blockOf
  private readonly insertRequest
  private readonly rejectRequest
  private readonly deleteFriendship
  private readonly deleteBlock
  readonly accept: (request: RequestRow, now: string) => number
  readonly block: (userId: number, otherId: number, now: string) => void

  constructor(db: Database) {
    this.personById = db.prepare('SELECT id, nickname, avatar, vantor_level, is_public FROM users WHERE id = ?')
    this.friendsOf = db.prepare(
      `SELECT id AS friendship_id, CASE WHEN user_id = @me THEN friend_id ELSE user_id END AS friend_id, created_at
       FROM friendships WHERE user_id = @me OR friend_id = @me ORDER BY created_at DESC, id DESC`,
    )
    this.friendshipById = db.prepare('SELECT id FROM friendships WHERE id = @id AND (user_id = @me OR friend_id = @me)')
    this.friendshipOf = db.prepare('SELECT id FROM friendships WHERE user_id = ? AND friend_id = ?').pluck()
    this.requestById = db.prepare(`SELECT * FROM friend_requests WHERE id = ? AND ${PENDING}`)
    this.requestBetween = db.prepare(`SELECT * FROM friend_requests WHERE from_user = ? AND to_user = ? AND ${PENDING}`)
    this.requestsTo = db.prepare(`SELECT * FROM friend_requests WHERE to_user = ? AND ${PENDING} ORDER BY created_at DESC, id DESC`)
    this.requestsFrom = db.prepare(`SELECT * FROM friend_requests WHERE from_user = ? AND ${PENDING} ORDER BY created_at DESC, id DESC`)
    this.blocksOf = db.prepare(
      'SELECT * FROM blocks WHERE user_id = @me OR blocked_user_id = @me ORDER BY created_at DESC, id DESC',
    )
    this.blockOf = db.prepare('SELECT id FROM blocks WHERE user_id = ? AND blocked_user_id = ?').pluck()
    this.insertRequest = db.prepare(
      'INSERT INTO friend_requests (from_user, to_user, message, created_at, updated_at) VALUES (?, ?, ?, ?, ?)',
    )
    this.rejectRequest = db.prepare(`UPDATE friend_requests SET status = 'REJECTED', updated_at = ? WHERE id = ? AND ${PENDING}`)
    const deleteRequestsBetween = db.prepare(
      `DELETE FROM friend_requests WHERE ${PENDING} AND ((from_user = @a AND to_user = @b) OR (from_user = @b AND to_user = @a))`,
    )
    this.deleteFriendship = db.prepare('DELETE FROM friendships WHERE id = ?')
    const deleteFriendshipOf = db.prepare('DELETE FROM friendships WHERE user_id = ? AND friend_id = ?')
    this.deleteBlock = db.prepare('DELETE FROM blocks WHERE user_id = ? AND blocked_user_id = ?')
    const insertFriendship = db.prepare('INSERT OR IGNORE INTO friendships (user_id, friend_id, created_at) VALUES (?, ?, ?)')
    const insertBlock = db.prepare('INSERT OR IGNORE INTO blocks (user_id, blocked_user_id, created_at) VALUES (?, ?, ?)')

    this.accept = db.transaction((r: RequestRow, now: string) => {
      // A request the other side sent meanwhile is answered by the same friendship.
      deleteRequestsBetween.run({ a: r.from_user, b: r.to_user })
      insertFriendship.run(...pair(r.from_user, r.to_user), now)
      return this.friendshipOf.get(...pair(r.from_user, r.to_user)) as number
    })
    this.block = db.transaction((userId: number, otherId: number, now: string) => {
      insertBlock.run(userId, otherId, now)
      deleteFriendshipOf.run(...pair(userId, otherId))
      deleteRequestsBetween.run({ a: userId, b: otherId })
    })
  }

  person(id: number): PersonRow | undefined {
    return this.personById.get(id) as PersonRow | undefined
  }

  friends(userId: number): FriendRow[] {
    return this.friendsOf.all({ me: userId }) as FriendRow[]
  }

  friendship(friendshipId: number, userId: number): { id: number } | undefined {
    return this.friendshipById.get({ id: friendshipId, me: userId }) as { id: number } | undefined
  }

  areFriends(a: number, b: number): boolean {
    return this.friendshipOf.get(...pair(a, b)) !== undefined
  }

  request(id: number): RequestRow | undefined {
    return this.requestById.get(id) as RequestRow | undefined
  }

  pendingRequest(from: number, to: number): RequestRow | undefined {
    return this.requestBetween.get(from, to) as RequestRow | undefined
  }

  incoming(userId: number): RequestRow[] {
    return this.requestsTo.all(userId) as RequestRow[]
  }

  outgoing(userId: number): RequestRow[] {
    return this.requestsFrom.all(userId) as RequestRow[]
  }

  blocks(userId: number): BlockRow[] {
    return this.blocksOf.all({ me: userId }) as BlockRow[]
  }

  hasBlocked(userId: number, otherId: number): boolean {
    return this.blockOf.get(userId, otherId) !== undefined
  }

  send(from: number, to: number, message: string, now: string): RequestRow {
    const { lastInsertRowid } = this.insertRequest.run(from, to, message, now, now)
    return this.request(Number(lastInsertRowid))!
  }

  /** Answers a pending request with a refusal; players see it no more. */
  reject(id: number, now: string): void {
    this.rejectRequest.run(now, id)
  }

  dropFriendship(id: number): void {
    this.deleteFriendship.run(id)
  }

  unblock(userId: number, otherId: number): boolean {
    return this.deleteBlock.run(userId, otherId).changes > 0
  }
}
