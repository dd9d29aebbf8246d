// The simulated platform back end: which accounts Steam, PlayStation and Xbox know, whether a
// profile is closed to strangers, and whether its owner writes the one-time code into it. The
// demo data names a few accounts with their quirks; any other well-formed id resolves to an open
// profile made up from the id itself, so every new account can try linking. Nothing here reaches
// a real platform.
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
  /** Name and level of a made-up profile; the demo data's own accounts have neither. */
  name?: string
  level?: number
}

/** A Steam Web API key as the platform issues it: 32 hexadecimal digits. */
export const STEAM_KEY = /^[0-9A-Fa-f]{32}$/
export const STEAM_ID = /^\d{1,20}$/

/**
 * The ids a platform hands out: a 17-digit SteamID64, a PSN online id (3 to 16 letters, digits,
 * "-" or "_", a letter first) and an Xbox gamertag (up to 15 letters, digits and single spaces,
 * a letter first).
 */
export const WELL_FORMED: Record<Platform, RegExp> = {
  steam: /^\d{17}$/,
  ps: /^[A-Za-z][A-Za-z0-9_-]{2,15}$/,
  xbox: /^(?=.{1,15}$)[A-Za-z][A-Za-z0-9]*(?: [A-Za-z0-9]+)*$/,
}

const NAME_STARTS = ['Silent', 'Crimson', 'Lucky', 'Frost', 'Iron', 'Night', 'Pixel', 'Rogue', 'Solar', 'Wild', 'Swift', 'Hollow']
const NAME_ENDS = ['Fox', 'Owl', 'Raven', 'Wolf', 'Bear', 'Lynx', 'Hawk', 'Otter', 'Moth', 'Viper', 'Badger', 'Heron']
const LEVEL_RANGE: Record<Platform, number> = { steam: 150, ps: 500, xbox: 60_000 }

/** FNV-1a over the id in lower case: the same id always makes the same profile. */
function seedOf(platform: Platform, accountId: string): number {
  let hash = 0x811c9dc5
  for (const ch of `${platform}:${accountId.toLowerCase()}`) {
    hash ^= ch.codePointAt(0)!
    hash = Math.imul(hash, 0x01000193) >>> 0
  }
  return hash
}

/** Where the picture of a made-up profile is drawn. */
export function madeUpAvatarPath(platform: Platform, accountId: string): string {
  return `/media/platform-avatars/${platform}/${encodeURIComponent(accountId)}.svg`
}

/**
 * The profile a well-formed id resolves to when the demo data does not name it: open, writing the
 * code, with a name (Steam makes one up; PlayStation and Xbox show the id), a picture and a level.
 */
export function madeUpAccount(platform: Platform, accountId: string): PlatformAccount | null {
  if (!WELL_FORMED[platform].test(accountId)) return null
  const seed = seedOf(platform, accountId)
  const name =
    platform === 'steam' ? `${NAME_STARTS[seed % NAME_STARTS.length]}${NAME_ENDS[(seed >>> 8) % NAME_ENDS.length]}${(seed >>> 16) % 100}` : accountId
  return {
    platform,
    account_id: accountId,
    avatar: madeUpAvatarPath(platform, accountId),
    is_private: 0,
    writes_code: 1,
    name,
    level: 1 + ((seed >>> 4) % LEVEL_RANGE[platform]),
  }
}

/** The hue and name of a made-up profile's picture; null for an id no platform would hand out. */
export function madeUpPicture(platform: Platform, accountId: string): { seed: number; name: string } | null {
  const account = madeUpAccount(platform, accountId)
  return account && { seed: seedOf(platform, accountId), name: account.name! }
}

const ID_COLUMN: Record<Platform, string> = { steam: 'steam_id', ps: 'ps_id', xbox: 'xbox_id' }

export class SimulatedPlatforms {
  constructor(private readonly db: Database) {}

  /** The demo data's account of that id, else the profile made up from a well-formed id. */
  account(platform: Platform, accountId: string): PlatformAccount | null {
    const named = prepared(this.db, 'SELECT * FROM platform_accounts WHERE platform = ? AND account_id = ?').get(platform, accountId) as
      | PlatformAccount
      | undefined
    return named ?? madeUpAccount(platform, accountId)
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
