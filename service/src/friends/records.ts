// The social root's records, with every spelling of a person the client reads.
import type { BlockRow, FriendRow, PersonRow, RequestRow } from './repository.js'

export type PersonLookup = (id: number) => PersonRow

export const UNKNOWN_PERSON = (id: number): PersonRow => ({ id, nickname: '', avatar: '', vantor_level: 0, is_public: 0 })

/** A lookup that reads each person once per answer. */
export function peopleOf(read: (id: number) => PersonRow | undefined): PersonLookup {
  const cache = new Map<number, PersonRow>()
  return (id) => {
    let p = cache.get(id)
    if (!p) cache.set(id, (p = read(id) ?? UNKNOWN_PERSON(id)))
    return p
  }
}

const info = (p: PersonRow) => ({ avatar_url: p.avatar, nickname: p.nickname, vantor_level: p.vantor_level })

export function friendRecord(f: FriendRow, person: PersonLookup) {
  const p = person(f.friend_id)
  return {
    friendship_id: f.friendship_id,
    id: f.friendship_id,
    friend_id: f.friend_id,
    friend_nickname: p.nickname,
    friend_avatar: p.avatar,
    friend_avatar_url: p.avatar,
    vantor_level: p.vantor_level,
    is_public: p.is_public === 1,
    created_at: f.created_at,
  }
}

/** A request with both sides spelled out; `otherSide` names the party the reader sees. */
export function requestRecord(r: RequestRow, person: PersonLookup, otherSide: 'from' | 'to') {
  const from = person(r.from_user)
  const to = person(r.to_user)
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

/** A block seen from `me`: "outgoing" when `me` blocked the other player, "incoming" otherwise. */
export function blockRecord(b: BlockRow, me: number, person: PersonLookup) {
  const outgoing = b.user_id === me
  const other = person(outgoing ? b.blocked_user_id : b.user_id)
  const common = {
    id: b.id,
    direction: outgoing ? 'outgoing' : 'incoming',
    user_id: other.id,
    nickname: other.nickname,
    avatar: other.avatar,
    vantor_level: other.vantor_level,
    created_at: b.created_at,
    updated_at: b.created_at,
  }
  return outgoing
    ? { ...common, blocked_user_id: other.id, to_user: other.id, to_user_info: info(other) }
    : { ...common, from_user: other.id, from_user_info: info(other) }
}
