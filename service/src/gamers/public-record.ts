// The public gamer record: the header anyone may see, and the details only when the gamer keeps
// the page public.
import type { Database } from 'better-sqlite3'
import { coverPath } from '../game/media-paths.js'
import { prepared } from '../db/statements.js'

interface GamerRow {
  id: number
  nickname: string
  is_public: number
  vantor_level: number
  subscription_type_id: number | null
  subscription_title: string | null
  created_at: string
  steam_level: number
  xbox_level: number
  ps_level: number
  ps_platinum: number
  ps_gold: number
  ps_silver: number
  ps_bronze: number
}

const RATING_ORDER = `CASE ug.rating WHEN 'rating_top' THEN 5 WHEN 'rating_great' THEN 4 WHEN 'rating_good' THEN 3
  WHEN 'rating_ok' THEN 2 WHEN 'rating_bad' THEN 1 ELSE 0 END`
const GAME_COLUMNS = `ug.game_id, g.title, ug.game_finish, ug.perfect_status, ug.rating, ug.latest_platform,
  COALESCE(t.rating_description, '') AS rating_description`
const TOP_SIZE = 6

export function gamerByNickname(db: Database, nickname: string): GamerRow | null {
  return (
    (prepared(
      db,
      `SELECT u.*, s.title AS subscription_title FROM users u
       LEFT JOIN subscription_types s ON s.id = u.subscription_type_id WHERE u.nickname = ?`,
    ).get(nickname) as GamerRow | undefined) ?? null
  )
}

function gameEntries(db: Database, userId: number, rows: Record<string, unknown>[]) {
  const notes = prepared(db, `SELECT notes, note_type FROM game_notes WHERE user_id = ? AND game_id = ? AND note_type IN ('plus', 'minus') ORDER BY id`)
  return rows.map((r) => {
    const own = notes.all(userId, r.game_id) as { notes: string; note_type: string }[]
    return {
      title: r.title,
      image: coverPath(r.game_id as number),
      game_finish: r.game_finish,
      is_perfect: r.perfect_status === 1,
      rating: r.rating,
      rating_description: r.rating_description,
      latest_platform: r.latest_platform,
      plus_notes: own.filter((n) => n.note_type === 'plus').map((n) => n.notes),
      minus_notes: own.filter((n) => n.note_type === 'minus').map((n) => n.notes),
    }
  })
}

export function publicRecord(db: Database, g: GamerRow): Record<string, unknown> {
  const header = {
    id: g.id,
    nickname: g.nickname,
    is_public: g.is_public === 1,
    vantor_level: g.vantor_level,
    subscription_id: g.subscription_type_id,
    subscription: g.subscription_title ?? '',
    date_joined: g.created_at,
  }
  if (g.is_public !== 1) return header
  const f = prepared(
    db,
    `SELECT COUNT(*) AS played, SUM(game_finish = 'finish_success') AS finished,
            SUM(game_platinum = 'platinum_success') AS platinum, SUM(perfect_status) AS perfect, SUM(total_hours) AS hours
     FROM user_games WHERE user_id = ? AND game_hidden = 0`,
  ).get(g.id) as { played: number; finished: number | null; platinum: number | null; perfect: number | null; hours: number | null }
  const top = prepared(
    db,
    `SELECT ${GAME_COLUMNS} FROM user_games ug JOIN games g ON g.id = ug.game_id
     LEFT JOIN game_detail_texts t ON t.user_game_id = ug.id
     WHERE ug.user_id = ? AND ug.game_hidden = 0 AND ug.rating IN ('rating_top', 'rating_great')
     ORDER BY ${RATING_ORDER} DESC, ug.total_hours DESC, ug.id LIMIT ${TOP_SIZE}`,
  ).all(g.id) as Record<string, unknown>[]
  const recent = prepared(
    db,
    `SELECT ${GAME_COLUMNS} FROM user_games ug JOIN games g ON g.id = ug.game_id
     LEFT JOIN game_detail_texts t ON t.user_game_id = ug.id
     WHERE ug.user_id = ? AND ug.game_hidden = 0 ORDER BY ug.latest_played DESC, ug.id LIMIT ${TOP_SIZE}`,
  ).all(g.id) as Record<string, unknown>[]
  return {
    ...header,
    games_played: f.played,
    games_finished: f.finished ?? 0,
    games_platinum: f.platinum ?? 0,
    games_perfect: f.perfect ?? 0,
    total_hours: Math.round(f.hours ?? 0),
    steam_level: g.steam_level,
    xbox_level: g.xbox_level,
    ps_level: g.ps_level,
    ps_platinum: g.ps_platinum,
    ps_gold: g.ps_gold,
    ps_silver: g.ps_silver,
    ps_bronze: g.ps_bronze,
    top_rated_games: gameEntries(db, g.id, top),
    recent_games: gameEntries(db, g.id, recent),
  }
}
