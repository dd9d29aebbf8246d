// Storage of the profile's platform links, the access problems found for them, and referrals.
import type { Database } from 'better-sqlite3'
import { prepared } from '../db/statements.js'
import type { Platform } from '../gamers/platforms.js'

export type Problem = 'steam_error' | 'ps_error' | 'steam_key_error'

const LINK_SQL: Record<Platform, string> = {
  steam: 'UPDATE users SET steam_id = ?, steam_img = ? WHERE id = ?',
  ps: 'UPDATE users SET ps_id = ?, ps_img = ? WHERE id = ?',
  xbox: 'UPDATE users SET xbox_id = ?, xbox_img = ? WHERE id = ?',
}

const LEVEL_SQL: Record<Platform, string> = {
  steam: 'UPDATE users SET steam_level = ? WHERE id = ?',
  ps: 'UPDATE users SET ps_level = ? WHERE id = ?',
  xbox: 'UPDATE users SET xbox_level = ? WHERE id = ?',
}

export const PRIVATE_PROFILE = 'Профиль скрыт настройками приватности.'
export const KEY_REFUSED = 'Ключ не принят платформой.'

export interface ReferralRow {
  nickname: string
  is_activated: number
  has_account: number
  registration_date: string
  current_subscription: string | null
  total_spent: number
}

export class ProfileRepository {
  constructor(private readonly db: Database) {}

  linked(userId: number): { steam_id: string; ps_id: string; xbox_id: string; has_steam_key: number; nickname: string; referral_code: string } {
    return prepared(this.db, 'SELECT steam_id, ps_id, xbox_id, has_steam_key, nickname, referral_code FROM users WHERE id = ?').get(
      userId,
    ) as never
  }

  /** Links the account; a made-up profile's level becomes the user's level on that platform. */
  link(userId: number, platform: Platform, accountId: string, avatar: string, level?: number): void {
    prepared(this.db, LINK_SQL[platform]).run(accountId, avatar, userId)
    if (level !== undefined) prepared(this.db, LEVEL_SQL[platform]).run(level, userId)
  }

  setKey(userId: number, stored: boolean): void {
    prepared(this.db, 'UPDATE users SET has_steam_key = ? WHERE id = ?').run(stored ? 1 : 0, userId)
  }

  setProblem(userId: number, problem: Problem, text: string): void {
    prepared(this.db, 'INSERT OR IGNORE INTO platform_problems (user_id) VALUES (?)').run(userId)
    prepared(this.db, `UPDATE platform_problems SET ${problem} = ? WHERE user_id = ?`).run(text, userId)
  }

  /** The users who registered with this user's nickname or referral code, newest first. */
  referrals(userId: number): ReferralRow[] {
    const me = this.linked(userId)
    return prepared(
      this.db,
      `SELECT u.nickname,
              (u.last_sync_time IS NOT NULL) AS is_activated,
              (u.steam_id != '' OR u.ps_id != '' OR u.xbox_id != '') AS has_account,
              substr(u.created_at, 1, 10) AS registration_date,
              s.title AS current_subscription,
              u.total_spent_amount / 100 AS total_spent -- kopecks to whole roubles
       FROM users u LEFT JOIN subscription_types s ON s.id = u.subscription_type_id
       WHERE u.referred_by COLLATE NOCASE IN (?, ?) ORDER BY u.created_at DESC, u.id DESC`,
    ).all(me.nickname, me.referral_code) as ReferralRow[]
  }
}
