// The friends records as the lists and cards read them. The service spells ids, levels and
// avatars in several ways; these functions pick one reading of each, in a fixed order.
import { fullDate, onFirstUse, toDate } from '@/core/format'

export type SocialId = string | number
export type Fields = Record<string, unknown>

export type RelationshipStatus = 'FRIEND' | 'PENDING_SENT' | 'PENDING_RECEIVED' | 'BLOCKED_BY_ME' | 'BLOCKED_BY_THEM' | 'NONE'

const present = (value: unknown) => value !== null && value !== undefined

function field(record: unknown, path: string): unknown {
  let value: unknown = record
  for (const key of path.split('.')) {
    if (value === null || typeof value !== 'object') return undefined
    value = (value as Fields)[key]
  }
  return value
}

/** The id a party stands for: the id inside a record, else the value itself. */
export function partyId(value: unknown): unknown {
  return value !== null && typeof value === 'object' ? (value as Fields).id : value
}

/** Ids arrive as numbers or numeric text: 5 and "5" are the same, and a missing id equals nothing. */
export function sameId(a: unknown, b: unknown): boolean {
  const x = partyId(a)
  const y = partyId(b)
  if (!present(x) || !present(y)) return false
  return String(x) === String(y)
}

/** A number from a number or non-blank numeric text; NaN for anything else. */
function numberOf(value: unknown): number {
  if (typeof value === 'number') return value
  if (typeof value === 'string' && value.trim() !== '') return Number(value)
  return Number.NaN
}

const wholeLevel = (n: number) => Math.max(0, Math.floor(n))

/** The level of a friend or blocked entry: the first present candidate decides, unreadable gives 0. */
export function entryLevel(record: unknown, candidates: readonly string[]): number {
  for (const path of candidates) {
    const value = field(record, path)
    if (!present(value)) continue
    const n = numberOf(value)
    return Number.isFinite(n) ? wholeLevel(n) : 0
  }
  return 0
}

/** The level of a request row: the first candidate that reads as a number decides. */
export function requestLevel(record: unknown, candidates: readonly string[]): number {
  for (const path of candidates) {
    const n = numberOf(field(record, path))
    if (Number.isFinite(n)) return wholeLevel(n)
  }
  return 0
}

/** The first candidate that is a non-empty text. */
function firstText(record: unknown, candidates: readonly string[]): string | null {
  for (const path of candidates) {
    const value = field(record, path)
    if (typeof value === 'string' && value !== '') return value
  }
  return null
}

function firstPresent(record: unknown, candidates: readonly string[]): unknown {
  for (const path of candidates) {
    const value = field(record, path)
    if (present(value)) return value
  }
  return null
}

export const FRIEND_LEVEL = ['vantor_level', 'friend_vantor_level', 'user_configs.vantor_level'] as const
const FRIEND_AVATAR = ['friend_avatar', 'friend_avatar_url', 'avatar', 'friend_avatar_path', 'avatar_url'] as const

export function friendSinceLabel(createdAt: unknown): string {
  const date = fullDate(toDate(createdAt))
  return date ? `В друзьях с ${date}` : ''
}

/** A friend entry with the three fields the store adds on loading. */
export function decorateFriend(entry: Fields): Fields {
  return {
    ...entry,
    vantor_level: entryLevel(entry, FRIEND_LEVEL),
    friend_avatar_url: firstText(entry, ['friend_avatar_url', 'friend_avatar']),
    friend_since_label: friendSinceLabel(firstPresent(entry, ['created_at', 'createdAt'])),
  }
}

export const friendNickname = (entry: Fields): string => firstText(entry, ['friend_nickname', 'nickname']) ?? ''
export const friendAvatar = (entry: Fields): string | null => firstText(entry, FRIEND_AVATAR)

export interface BlockedUser {
  direction: string
  userId: SocialId | null
  nickname: string
  avatar: string | null
  vantorLevel: number
  vantor_level: number
  blockedByMe: boolean
  id: SocialId | null
  createdAt: string | null
  updatedAt: string | null
  [field: string]: unknown
}

const BLOCKED_LEVEL = [
  'vantor_level',
  'blocked_user_vantor_level',
  'to_user_info.vantor_level',
  'from_user_info.vantor_level',
  'user_configs.vantor_level',
] as const

/** One of the service's block records, seen from the signed-in player. */
export function normalizeBlockedUser(record: Fields): BlockedUser {
  const direction =
    (firstPresent(record, ['direction']) as string | null) ??
    (present(record.blocked_user_id) || present(record.to_user) ? 'outgoing' : 'incoming')
  const sides = direction === 'outgoing' ? ['to_user', 'from_user', 'to_user'] : ['from_user', 'from_user', 'to_user']
  const userId = partyId(firstPresent(record, ['user_id', 'blocked_user_id', ...sides])) as SocialId | null
  const level = entryLevel(record, BLOCKED_LEVEL)
  return {
    direction,
    userId: present(userId) ? userId : null,
    nickname: (firstPresent(record, ['nickname', 'blocked_user_nickname', 'to_user_info.nickname', 'from_user_info.nickname']) as string | null) ?? '',
    avatar: (firstPresent(record, ['avatar', 'blocked_user_avatar', 'to_user_info.avatar_url', 'from_user_info.avatar_url']) as string | null) ?? null,
    vantorLevel: level,
    vantor_level: level,
    blockedByMe: direction !== 'incoming',
    id: (firstPresent(record, ['id']) as SocialId | null) ?? null,
    createdAt: (firstPresent(record, ['created_at']) as string | null) ?? null,
    updatedAt: (firstPresent(record, ['updated_at']) as string | null) ?? null,
  }
}

export interface RelationshipLists {
  friends: readonly Fields[]
  outgoingRequests: readonly Fields[]
  incomingRequests: readonly Fields[]
  blockedUsers: readonly BlockedUser[]
}

/** Where the signed-in player stands with a user; the first rule that matches wins. */
export function relationshipStatus(lists: RelationshipLists, userId: unknown): RelationshipStatus {
  if (lists.friends.some((f) => sameId(f.friend_id, userId))) return 'FRIEND'
  if (lists.outgoingRequests.some((r) => sameId(r.to_user, userId))) return 'PENDING_SENT'
  if (lists.incomingRequests.some((r) => sameId(r.from_user, userId))) return 'PENDING_RECEIVED'
  const blocks = lists.blockedUsers.filter((b) => sameId(b.userId, userId))
  if (blocks.some((b) => b.blockedByMe)) return 'BLOCKED_BY_ME'
  if (blocks.some((b) => !b.blockedByMe)) return 'BLOCKED_BY_THEM'
  return 'NONE'
}

export interface RequestRow {
  id: SocialId
  direction: 'incoming' | 'outgoing'
  nickname: string
  avatar: string | null
  level: number
  message: string
  /** Milliseconds since the epoch; 0 when the request carries no time. */
  time: number
}

function sideOf(request: Fields, side: 'from_user' | 'to_user') {
  return {
    avatar: [`${side}_avatar`, `${side}_info.avatar_url`, `${side}.avatar_url`],
    nickname: [`${side}_nickname`, `${side}_info.nickname`, `${side}.nickname`],
    level: [`${side}_vantor_level`, 'vantor_level', `${side}_info.vantor_level`, `${side}.vantor_level`, `${side}.user_configs.vantor_level`],
  }
}

/** A request reduced to the other party: the sender of an incoming one, the addressee of an outgoing one. */
export function requestRow(request: Fields, direction: 'incoming' | 'outgoing'): RequestRow {
  const side = sideOf(request, direction === 'incoming' ? 'from_user' : 'to_user')
  const time = toDate(firstPresent(request, ['created_at', 'updated_at']))
  const message = request.message
  return {
    id: request.id as SocialId,
    direction,
    nickname: firstText(request, side.nickname) ?? 'Игрок',
    avatar: firstText(request, side.avatar),
    level: requestLevel(request, side.level),
    message: typeof message === 'string' ? message : '',
    time: time ? time.getTime() : 0,
  }
}

/** Both directions in one list, newest first; undated requests last. */
export function requestRows(incoming: readonly Fields[], outgoing: readonly Fields[]): RequestRow[] {
  const rows = [...incoming.map((r) => requestRow(r, 'incoming')), ...outgoing.map((r) => requestRow(r, 'outgoing'))]
  return rows.sort((a, b) => b.time - a.time)
}

const DAY_MS = 86_400_000
const dayAndMonth = onFirstUse(() => new Intl.DateTimeFormat('ru-RU', { day: 'numeric', month: 'short' }))

/** "Сегодня", "Вчера", "{N} дн. назад" within a week, then the day and short month. */
export function requestAge(time: number, now: number = Date.now()): string {
  if (!time) return ''
  const days = Math.floor((now - time) / DAY_MS)
  if (days <= 0) return 'Сегодня'
  if (days === 1) return 'Вчера'
  if (days < 7) return `${days} дн. назад`
  return dayAndMonth().format(new Date(time))
}

export type FriendsTab = 0 | 1 | 2

/** The tab a `tab` query opens: its first value, matched exactly. */
export function tabFromQuery(value: unknown): FriendsTab {
  const first = Array.isArray(value) ? value[0] : value
  if (first === 'requests') return 1
  if (first === 'blocked') return 2
  return 0
}
