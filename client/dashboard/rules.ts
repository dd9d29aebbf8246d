// What the start page shows of the account summary and of friend requests, as plain functions.
import { countText, FRIEND_REQUESTS } from '@/core/format'
import { tierOf } from '@/core/layout/userCard'
import type { UserRecord } from '@/core/stores/user'
export interface AccountSummary {
  xbox_id?: unknown
  ps_id?: unknown
  steam_id?: unknown
  xbox_error?: unknown
  ps_error?: unknown
  steam_error?: unknown
  user_configs?: { steam_key_error?: unknown } | null
  subscription_info?: unknown
}

const filled = (value: unknown) => value !== null && value !== undefined && value !== false && String(value).trim() !== ''

/** Platforms whose last synchronisation failed, in the order the warning names them. */
export function failingPlatforms(s: AccountSummary | null): string[] {
  if (!s) return []
  const order: [string, unknown][] = [
    ['PlayStation', s.ps_error],
    ['Xbox', s.xbox_error],
    ['Steam', s.steam_error],
  ]
  return order.filter(([, error]) => filled(error)).map(([name]) => name)
}

/** A missing or invalid Steam key matters only to someone who linked Steam. */
export function showsSteamKeyWarning(s: AccountSummary | null): boolean {
  return !!s && filled(s.steam_id) && filled(s.user_configs?.steam_key_error)
}

export function showsConnectInvitation(s: AccountSummary | null): boolean {
  return !!s && !filled(s.steam_id) && !filled(s.ps_id) && !filled(s.xbox_id)
}

export const GAMES_SHOWN = { mobile: 6, desktop: 8 } as const

/** How many entries a game section shows before "Показать ещё". */
export function shownCount(length: number, mobile: boolean, expanded: boolean): number {
  return expanded ? length : Math.min(length, mobile ? GAMES_SHOWN.mobile : GAMES_SHOWN.desktop)
}

// Friend requests: the service names the sender in several ways depending on its version.
type Fields = Record<string, unknown>
const fieldsOf = (value: unknown): Fields | null => (value !== null && typeof value === 'object' ? (value as Fields) : null)
const text = (value: unknown) => (typeof value === 'string' && value.trim() !== '' ? value.trim() : null)

export const REQUESTS_SHOWN = 3

export function senderName(r: Fields): string {
  return text(r.from_user_nickname) ?? text(fieldsOf(r.from_user_info)?.nickname) ?? text(fieldsOf(r.from_user)?.nickname) ?? 'Игрок'
}

export function senderAvatar(r: Fields): string | null {
  return text(r.from_user_avatar) ?? text(fieldsOf(r.from_user_info)?.avatar_url) ?? text(fieldsOf(r.from_user)?.avatar_url)
}

export function senderLevel(r: Fields): number {
  const from = fieldsOf(r.from_user)
  const candidates = [
    r.from_user_vantor_level,
    r.vantor_level,
    fieldsOf(r.from_user_info)?.vantor_level,
    from?.vantor_level,
    fieldsOf(from?.user_configs)?.vantor_level,
  ]
  const first = candidates.find((v) => v !== undefined && v !== null)
  return typeof first === 'number' && Number.isFinite(first) ? Math.max(0, Math.trunc(first)) : 0
}

const MONTHS = ['янв.', 'февр.', 'мар.', 'апр.', 'мая', 'июн.', 'июл.', 'авг.', 'сент.', 'окт.', 'нояб.', 'дек.']
const DAY_MS = 86_400_000

/** "Сегодня", "Вчера", "3 дн. назад", then the day and month ("5 мар."). */
export function requestAge(createdAt: unknown, now: Date = new Date()): string {
  if (typeof createdAt !== 'string' && typeof createdAt !== 'number') return ''
  const at = new Date(createdAt)
  if (Number.isNaN(at.getTime())) return ''
  const days = Math.max(0, Math.floor((now.getTime() - at.getTime()) / DAY_MS))
  if (days === 0) return 'Сегодня'
  if (days === 1) return 'Вчера'
  if (days < 7) return `${days} дн. назад`
  return `${at.getDate()} ${MONTHS[at.getMonth()]}`
}

export function moreRequestsLabel(count: number): string | null {
  return count > REQUESTS_SHOWN ? `Ещё ${countText(count - REQUESTS_SHOWN, FRIEND_REQUESTS)}` : null
}

/** The advertising network's loader. */
export const AD_SCRIPT_SRC = 'https://yandex.ru/ads/system/context.js'

/**
 * Whether the start page mounts the advertising block. Never inside the desktop app: the network's
 * script would run in the app's own origin, where it could call the app's bridge. Elsewhere only
 * once the summary says the user has no paid subscription, and only when a block is configured.
 */
export function showsAdvertising(options: { inShell: boolean; blockId: string; summary: AccountSummary | null }): boolean {
  if (options.inShell || options.blockId.trim() === '' || !options.summary) return false
  return tierOf(options.summary as UserRecord) === 'regular'
}
