// What the navigation bar's mini card shows of the user record.
import { buildImageUrl } from '../configs'
import { countOf, fixedNumber, formatNumber } from '../format'
import type { PlatformName } from '../platforms'
import type { UserRecord } from '../stores/user'

export type CardTier = 'gold' | 'silver' | 'regular'

export interface CardCounter {
  label: string
  value: number
}

export interface PlatformLevel {
  platform: PlatformName
  text: string
}

const AVATAR_FIELDS = ['avatar', 'avatar_url', 'xbox_img', 'ps_img', 'steam_img'] as const

function configsOf(user: UserRecord): Record<string, unknown> | null {
  const c = user.user_configs
  return c !== null && typeof c === 'object' ? c : null
}

export function avatarOf(user: UserRecord): string | null {
  for (const field of AVATAR_FIELDS) {
    const value = user[field]
    if (typeof value === 'string' && value !== '') return buildImageUrl(value, null)
  }
  return null
}

export function initialOf(user: UserRecord): string {
  const nickname = typeof user.nickname === 'string' ? user.nickname.trim() : ''
  return nickname ? [...nickname][0].toUpperCase() : '?'
}

/** The level badge, or null when the record has no configs at all. */
export function levelOf(user: UserRecord): number | null {
  const c = configsOf(user)
  return c ? countOf(c.vantor_level) : null
}

export function countersOf(user: UserRecord): CardCounter[] {
  const c = configsOf(user)
  if (!c) return []
  return [
    { label: 'Сыграно', value: countOf(c.games_played) },
    { label: 'Завершено', value: countOf(c.games_finished) },
    { label: 'Идеально', value: countOf(c.games_platinum) },
    { label: 'Совершенно', value: countOf(c.games_perfect) },
  ]
}

/** Gamerscore runs into thousands: from 1000 up it reads "12,3K". */
export function formatXboxLevel(value: number): string {
  return value >= 1000 ? `${fixedNumber(value / 1000)}K` : String(value)
}

export function platformLevelsOf(user: UserRecord): PlatformLevel[] {
  const c = configsOf(user)
  if (!c) return []
  const levels: PlatformLevel[] = []
  const ps = countOf(c.ps_level)
  const steam = countOf(c.steam_level)
  const xbox = countOf(c.xbox_level)
  if (ps) levels.push({ platform: 'PlayStation', text: formatNumber(ps) })
  if (steam) levels.push({ platform: 'Steam', text: formatNumber(steam) })
  if (xbox) levels.push({ platform: 'Xbox', text: formatXboxLevel(xbox) })
  return levels
}

const GOLD = new Set([1, 2, 5, 6])
const SILVER = new Set([3, 4])

export function tierOf(user: UserRecord): CardTier {
  const raw = user.subscription_info?.id
  const id = raw === null || raw === undefined ? NaN : Number(raw)
  if (GOLD.has(id)) return 'gold'
  if (SILVER.has(id)) return 'silver'
  return 'regular'
}

export function subscriptionNameOf(user: UserRecord): string {
  const name = user.subscription_info?.subscription_type
  return typeof name === 'string' ? name : ''
}
