// Library entries (the user's own relation to a game). Covers are paths relative to the service,
// like every other image it hands out; the client resolves them against its service root.
import type { Database } from 'better-sqlite3'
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

const ENTRY_SELECT = `SELECT ug.id, ug.game_id, g.title, ug.current_status, ug.total_hours, ug.latest_played,
  ug.latest_platform, ug.is_recent, ug.perfect_status, ug.game_favorite, ug.game_hidden, ug.want_to_play,
  ug.game_finish, ug.game_platinum, ug.game_dlc, ug.rating
  FROM user_games ug JOIN games g ON g.id = ug.game_id`

function toEntry(row: EntryRow, platforms: { title: string; platform_info_id: number }[]) {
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

function ownedPlatforms(db: Database, where: string, ...args: number[]) {
  const rows = db
    .prepare(
      `SELECT ugp.user_game_id, p.title, ugp.platform_info_id FROM user_game_platforms ugp
       JOIN game_platform_infos i ON i.id = ugp.platform_info_id
       JOIN platforms p ON p.id = i.platform_id
       JOIN user_games ug ON ug.id = ugp.user_game_id
       WHERE ${where} ORDER BY ugp.user_game_id, i.platform_id, i.id`,
    )
    .all(...args) as { user_game_id: number; title: string; platform_info_id: number }[]
  const map = new Map<number, { title: string; platform_info_id: number }[]>()
  for (const r of rows) {
    const list = map.get(r.user_game_id) ?? []
    list.push({ title: r.title, platform_info_id: r.platform_info_id })
    map.set(r.user_game_id, list)
  }
  return map
}

/** The whole library of a user, most recently played first. */
export function libraryOf(db: Database, userId: number) {
  const rows = db
    .prepare(`${ENTRY_SELECT} WHERE ug.user_id = ? ORDER BY ug.latest_played DESC, ug.id`)
    .all(userId) as EntryRow[]
  const platforms = ownedPlatforms(db, 'ug.user_id = ?', userId)
  return rows.map((r) => toEntry(r, platforms.get(r.id) ?? []))
}

export function libraryEntry(db: Database, userId: number, gameId: number) {
  const row = db.prepare(`${ENTRY_SELECT} WHERE ug.user_id = ? AND ug.game_id = ?`).get(userId, gameId) as
    | EntryRow
    | undefined
  if (!row) return null
  const platforms = ownedPlatforms(db, 'ug.id = ?', row.id)
  return toEntry(row, platforms.get(row.id) ?? [])
}
