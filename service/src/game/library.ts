// Library entries (the user's own relation to a game). Covers are paths relative to the service,
// like every other image it hands out; the client resolves them against its service root.
import type { Database, Statement } from 'better-sqlite3'
import { VersionedCache } from '../versioned-cache.js'
import { SharedAnswer } from '../http/encoding.js'
import { coverPath } from './media-paths.js'

interface EntryRow {
  id: number
  game_id: number
  title: string
  current_status: string
  total_hours: number
  latest_played: string
  latest_platform: string
  is_recent: number
  perfect_status: number
  game_favorite: number
  game_hidden: number
  want_to_play: number
  game_finish: string
  game_platinum: string
  game_dlc: string
  rating: string
}

interface PlatformRow {
  user_game_id: number
  title: string
  platform_info_id: number
}

type OwnedPlatform = Omit<PlatformRow, 'user_game_id'>

const ENTRY_SELECT = `SELECT ug.id, ug.game_id, g.title, ug.current_status, ug.total_hours, ug.latest_played,
  ug.latest_platform, ug.is_recent, ug.perfect_status, ug.game_favorite, ug.game_hidden, ug.want_to_play,
  ug.game_finish, ug.game_platinum, ug.game_dlc, ug.rating
  FROM user_games ug JOIN games g ON g.id = ug.game_id`

const PLATFORM_SELECT = `SELECT ugp.user_game_id, p.title, ugp.platform_info_id FROM user_game_platforms ugp
  JOIN game_platform_infos i ON i.id = ugp.platform_info_id
  JOIN platforms p ON p.id = i.platform_id
  JOIN user_games ug ON ug.id = ugp.user_game_id`

function toEntry(row: EntryRow, platforms: OwnedPlatform[]) {
  return {
    id: row.id,
    game_id: row.game_id,
    title: row.title,
    image: coverPath(row.game_id),
    current_status: row.current_status,
    total_hours: row.total_hours,
    latest_played: row.latest_played,
    latest_platform: row.latest_platform,
    is_recent: row.is_recent === 1,
    perfect_status: row.perfect_status === 1,
    platform_info: platforms,
    game_configs: {
      game_favorite: row.game_favorite === 1,
      game_hidden: row.game_hidden === 1,
      want_to_play: row.want_to_play === 1,
      game_finish: row.game_finish,
      game_platinum: row.game_platinum,
      game_dlc: row.game_dlc,
      rating: row.rating,
    },
  }
}

function byEntry(rows: PlatformRow[]): Map<number, OwnedPlatform[]> {
  const map = new Map<number, OwnedPlatform[]>()
  for (const r of rows) {
    const list = map.get(r.user_game_id)
    const platform = { title: r.title, platform_info_id: r.platform_info_id }
    if (list) list.push(platform)
    else map.set(r.user_game_id, [platform])
  }
  return map
}

export class LibraryRepository {
  private readonly entries: Statement
  private readonly entryPlatforms: Statement
  private readonly entry: Statement
  private readonly onePlatforms: Statement
  private readonly versionOf: Statement

  constructor(db: Database) {
    this.entries = db.prepare(`${ENTRY_SELECT} WHERE ug.user_id = ? ORDER BY ug.latest_played DESC, ug.id`)
    this.entryPlatforms = db.prepare(`${PLATFORM_SELECT} WHERE ug.user_id = ? ORDER BY ugp.user_game_id, i.platform_id, i.id`)
    this.entry = db.prepare(`${ENTRY_SELECT} WHERE ug.user_id = ? AND ug.game_id = ?`)
    this.onePlatforms = db.prepare(`${PLATFORM_SELECT} WHERE ug.id = ? ORDER BY i.platform_id, i.id`)
    this.versionOf = db.prepare('SELECT version FROM library_versions WHERE user_id = ?').pluck()
  }

  /** The whole library of a user, most recently played first. */
  all(userId: number) {
    const platforms = byEntry(this.entryPlatforms.all(userId) as PlatformRow[])
    return (this.entries.all(userId) as EntryRow[]).map((r) => toEntry(r, platforms.get(r.id) ?? []))
  }

  one(userId: number, gameId: number) {
    const row = this.entry.get(userId, gameId) as EntryRow | undefined
    if (!row) return null
    return toEntry(row, byEntry(this.onePlatforms.all(row.id) as PlatformRow[]).get(row.id) ?? [])
  }

  /** Moves on with every change to the user's entries (database triggers count them). */
  version(userId: number): number {
    return (this.versionOf.get(userId) as number | undefined) ?? 0
  }
}

/**
 * Serialised libraries of the users who asked lately. A 10,000-game library is 5 MB of JSON:
 * building it for every request held the event loop for most of a second and kept a copy per
 * request in memory. An entry is valid while the user's library version stays the same.
 */
export class LibraryCache {
  private readonly cache: VersionedCache<number, SharedAnswer>

  constructor(
    readonly libraries: LibraryRepository,
    /** JSON bytes kept at most (the compressed forms add about a quarter). */
    maxBytes = 64 * 1024 * 1024,
  ) {
    this.cache = new VersionedCache(maxBytes)
  }

  of(userId: number): SharedAnswer {
    return this.cache.get(userId, this.libraries.version(userId), () => {
      const answer = new SharedAnswer(this.libraries.all(userId))
      return { value: answer, size: answer.size }
    })
  }
}
