// The simulated platform back end: which accounts Steam, PlayStation and Xbox know, whether a
// profile is closed to strangers, and whether its owner writes the one-time code into it. The
// demo data fills these rows; nothing here reaches a real platform.
import type { Database } from 'better-sqlite3'
import { randomInt } from 'node:crypto'
import { prepared } from '../db/statements.js'

export type Platform = 'steam' | 'ps' | 'xbox'

export interface PlatformAccount {
  platform: Platform
  account_id: string
  avatar: string
  is_private: number
  writes_code: number
}

/** A Steam Web API key as the platform issues it: 32 hexadecimal digits. */
export const STEAM_KEY = /^[0-9A-Fa-f]{32}$/
export const STEAM_ID = /^\d{1,20}$/

const ID_COLUMN: Record<Platform, string> = { steam: 'steam_id', ps: 'ps_id', xbox: 'xbox_id' }

export class SimulatedPlatforms {
  constructor(private readonly db: Database) {}

  account(platform: Platform, accountId: string): PlatformAccount | null {
    return (
      (prepared(this.db, 'SELECT * FROM platform_accounts WHERE platform = ? AND account_id = ?').get(platform, accountId) as
        | PlatformAccount
        | undefined) ?? null
    )
  }

  /** The account, when the platform knows it and no other user has linked it. */
  linkable(platform: Platform, accountId: string, userId: number): PlatformAccount | null {
    const account = this.account(platform, accountId)
    if (!account) return null
    const taken = prepared(this.db, `SELECT 1 FROM users WHERE ${ID_COLUMN[platform]} = ? COLLATE NOCASE AND id != ?`).get(
      account.account_id,
      userId,
    )
    return taken ? null : account
  }

  /** A fresh one-time code for the user to write into the platform profile; replaces an older one. */
  issueCode(userId: number, platform: Platform, accountId: string): string {
    const code = String(randomInt(100_000, 1_000_000))
    prepared(
      this.db,
      `INSERT INTO platform_codes (user_id, platform, account_id, code) VALUES (?, ?, ?, ?)
       ON CONFLICT (user_id, platform) DO UPDATE SET account_id = excluded.account_id, code = excluded.code`,
    ).run(userId, platform, accountId, code)
    return code
  }

  /** Whether the profile shows the code last handed to this user for this account. */
  codeFound(userId: number, platform: Platform, accountId: string): boolean {
    const issued = prepared(this.db, 'SELECT account_id FROM platform_codes WHERE user_id = ? AND platform = ?').get(
      userId,
      platform,
    ) as { account_id: string } | undefined
    if (!issued || issued.account_id.toLowerCase() !== accountId.toLowerCase()) return false
    return this.account(platform, accountId)?.writes_code === 1
  }

  isPrivate(platform: Platform, accountId: string): boolean {
    return this.account(platform, accountId)?.is_private === 1
  }
}
