// Players as staff see them: the list with its filters, and one player's record, games, timeline
// and money, each a read of its own so that the page shows what answered.
import type { Database } from 'better-sqlite3'
import { prepared } from '../db/statements.js'
import { listPayments, listSubscriptions } from './finance.js'
import { containsPattern, MAX_PAGE_SIZE, pageOf, searchTerm, type ListAnswer, type ListQuery } from './paging.js'

export interface UsersQuery extends ListQuery {
  platform?: string
  is_active?: string
  is_admin?: string
  with_subscription?: string
}

// The newest of the seeded sign-in and the tokens issued since.
const LAST_LOGIN = `(SELECT MAX(x) FROM (SELECT f.last_login_at AS x UNION ALL SELECT MAX(t.created_at) FROM tokens t WHERE t.user_id = u.id))`
const HAS_SUBSCRIPTION = `(u.subscription_type_id IS NOT NULL AND (u.subscription_end IS NULL OR u.subscription_end > ?))`
const PLATFORM_FILTERS: Record<string, string> = {
  steam: "u.steam_id != ''",
  ps: "u.ps_id != ''",
  xbox: "u.xbox_id != ''",
  none: "u.steam_id = '' AND u.ps_id = '' AND u.xbox_id = ''",
}

interface UserRow {
  id: number
  avatar: string
  nickname: string
  name: string
  sso_user_id: string | null
  phone_number: string | null
  steam_id: string
  ps_id: string
  xbox_id: string
  is_active: number | null
  is_staff: number
  has_subscription: number
  last_login_at: string | null
  last_sync_time: string | null
  created_at: string
}

function platformsOf(row: { steam_id: string; ps_id: string; xbox_id: string }): string[] {
  const list: string[] = []
  if (row.steam_id) list.push('steam')
  if (row.ps_id) list.push('ps')
  if (row.xbox_id) list.push('xbox')
  return list
}

export function listUsers(db: Database, query: UsersQuery, nowIso: string): ListAnswer<Record<string, unknown>> {
  const where: string[] = []
  const args: unknown[] = []
  const term = searchTerm(query)
  if (term !== null) {
    const like = containsPattern(term)
    where.push(`(fold(u.nickname) LIKE ? ESCAPE '\\' OR fold(u.name) LIKE ? ESCAPE '\\' OR f.phone_number LIKE ? ESCAPE '\\'
      OR fold(f.sso_user_id) = ? OR CAST(u.id AS TEXT) = ?)`)
    args.push(like, like, like, term, term)
  }
  if (query.platform) where.push(`(${PLATFORM_FILTERS[query.platform]})`)
  if (query.is_active === 'true') where.push('ifnull(f.is_active, 1) = 1')
  if (query.is_active === 'false') where.push('ifnull(f.is_active, 1) = 0')
  if (query.is_admin === 'true') where.push('u.is_staff = 1')
  if (query.with_subscription === 'true') {
    where.push(HAS_SUBSCRIPTION)
    args.push(nowIso)
  }
  const filter = where.length > 0 ? `WHERE ${where.join(' AND ')}` : ''
  const from = `FROM users u LEFT JOIN account_facts f ON f.user_id = u.id ${filter}`
  const { limit, offset } = pageOf(query)
  const count = prepared(db, `SELECT COUNT(*) ${from}`).pluck().get(...args) as number
  const rows = prepared(
    db,
    `SELECT u.id, u.avatar, u.nickname, u.name, f.sso_user_id, f.phone_number, u.steam_id, u.ps_id, u.xbox_id,
       f.is_active, u.is_staff, ${HAS_SUBSCRIPTION} AS has_subscription, ${LAST_LOGIN} AS last_login_at,
       u.last_sync_time, u.created_at
     ${from} ORDER BY u.id DESC LIMIT ? OFFSET ?`,
  ).all(nowIso, ...args, limit, offset) as UserRow[]
  return {
    count,
    results: rows.map((r) => ({
      id: r.id,
      avatar: r.avatar,
      nickname: r.nickname,
      display_name: r.name,
      sso_user_id: r.sso_user_id,
      phone_number: r.phone_number,
      platforms: platformsOf(r),
      is_active: r.is_active !== 0,
      is_admin: r.is_staff === 1,
      has_subscription: r.has_subscription === 1,
      last_login_at: r.last_login_at,
      last_sync_time: r.last_sync_time,
      created_at: r.created_at,
    })),
  }
}

interface RecordRow extends UserRow {
  is_public: number
  birthday: string | null
  has_steam_key: number
  referred_by: string | null
  referral_code: string
  vantor_level: number
  steam_level: number
  ps_level: number
  xbox_level: number
}

/** One player's record, or null when there is none with that id. */
export function userRecord(db: Database, id: number): Record<string, unknown> | null {
  const u = prepared(
    db,
    `SELECT u.*, f.sso_user_id, f.phone_number, f.birthday, f.is_active, ${LAST_LOGIN} AS last_login_at
     FROM users u LEFT JOIN account_facts f ON f.user_id = u.id WHERE u.id = ?`,
  ).get(id) as RecordRow | undefined
  if (!u) return null
  // A referral is kept as the code or the nickname the newcomer arrived with.
  const referrer = u.referred_by
    ? (prepared(db, 'SELECT id, nickname FROM users WHERE referral_code = ? COLLATE NOCASE OR nickname = ?').get(u.referred_by, u.referred_by) as
        | { id: number; nickname: string }
        | undefined) ?? null
    : null
  const referrals = prepared(db, 'SELECT COUNT(*) FROM users WHERE referred_by COLLATE NOCASE IN (?, ?)').pluck().get(u.nickname, u.referral_code) as number
  const games = prepared(
    db,
    `SELECT COUNT(*) AS games_count, COUNT(*) FILTER (WHERE total_hours > 0) AS played,
       COUNT(*) FILTER (WHERE game_finish = 'finish_success') AS finished,
       COUNT(*) FILTER (WHERE game_platinum = 'platinum_success') AS platinum,
       COUNT(*) FILTER (WHERE perfect_status = 1) AS perfect, ifnull(SUM(total_hours), 0) AS hours
     FROM user_games WHERE user_id = ?`,
  ).get(id) as { games_count: number; played: number; finished: number; platinum: number; perfect: number; hours: number }
  const achievements = prepared(db, 'SELECT COUNT(*) FROM user_achievements WHERE user_id = ?').pluck().get(id) as number
  const problems = prepared(db, 'SELECT steam_error, ps_error, steam_key_error FROM platform_problems WHERE user_id = ?').get(id) as
    | { steam_error: string; ps_error: string; steam_key_error: string }
    | undefined
  const linked = platformsOf(u).length > 0
  return {
    id: u.id,
    nickname: u.nickname,
    display_name: u.name,
    name: u.name,
    avatar: u.avatar,
    is_active: u.is_active !== 0,
    is_admin: u.is_staff === 1,
    is_public: u.is_public === 1,
    created_at: u.created_at,
    last_login_at: u.last_login_at,
    last_sync_time: u.last_sync_time,
    sso_user_id: u.sso_user_id,
    phone_number: u.phone_number,
    birthday: u.birthday,
    steam_id: u.steam_id || null,
    // Only whether a key is stored leaves the service, never the key.
    steam_key: u.has_steam_key === 1,
    ps_id: u.ps_id || null,
    xbox_id: u.xbox_id || null,
    referrer,
    referrals_count: referrals,
    games_count: games.games_count,
    achievements_count: achievements,
    // Levels and counters exist once an account was linked and gathered.
    configs:
      linked || u.last_sync_time
        ? {
            vantor_level: u.vantor_level,
            steam_level: u.steam_level,
            ps_level: u.ps_level,
            xbox_level: u.xbox_level,
            games_played: games.played,
            games_finished: games.finished,
            games_platinum: games.platinum,
            games_perfect: games.perfect,
            total_hours: Math.round(games.hours * 10) / 10,
            steam_error: problems?.steam_error || null,
            ps_error: problems?.ps_error || null,
            xbox_error: null,
            steam_key_error: problems?.steam_key_error || null,
          }
        : null,
  }
}

export function userGames(db: Database, id: number, query: ListQuery): ListAnswer<Record<string, unknown>> {
  const { limit, offset } = pageOf(query)
  const count = prepared(db, 'SELECT COUNT(*) FROM user_games WHERE user_id = ?').pluck().get(id) as number
  const results = prepared(
    db,
    `SELECT e.id, e.game_id, g.title AS game_title, nullif(e.latest_platform, '') AS platform, e.total_hours,
       CASE WHEN e.latest_played > '1970-01-01' THEN e.latest_played END AS last_played
     FROM user_games e JOIN games g ON g.id = e.game_id WHERE e.user_id = ?
     ORDER BY e.latest_played DESC, e.id DESC LIMIT ? OFFSET ?`,
  ).all(id, limit, offset) as Record<string, unknown>[]
  return { count, results }
}

export const TIMELINE_SIZE = 50
const EVENT_TITLES: Record<string, string> = {
  game_started: 'Первый запуск',
  game_paused: 'На паузе',
  game_abandoned: 'Забросил',
  game_finished: 'Финишировал',
  platinum_earned: 'Все достижения',
}

export function userTimeline(db: Database, id: number) {
  const events = prepared(
    db,
    `SELECT e.id, e.event_date AS timestamp, e.game_id, g.title AS game_title, e.event_type
     FROM play_events e JOIN games g ON g.id = e.game_id WHERE e.user_id = ? ORDER BY e.event_date DESC, e.id DESC LIMIT ?`,
  ).all(id, TIMELINE_SIZE) as { id: number; timestamp: string; game_id: number; game_title: string; event_type: string }[]
  const notes = prepared(
    db,
    `SELECT n.id, n.created_at AS timestamp, n.game_id, g.title AS game_title, n.title, n.notes
     FROM game_notes n JOIN games g ON g.id = n.game_id WHERE n.user_id = ? ORDER BY n.created_at DESC, n.id DESC LIMIT ?`,
  ).all(id, TIMELINE_SIZE)
  return {
    statuses: events.map(({ event_type, ...e }) => ({ ...e, status_title: EVENT_TITLES[event_type] ?? event_type })),
    notes,
  }
}

/**
 * A player's subscriptions and payments: the same periods and rows the money pages list, for
 * this player alone.
 */
export function userPayments(db: Database, id: number, nowMs: number) {
  const all = { page_size: MAX_PAGE_SIZE, user_id: id }
  return {
    subscriptions: listSubscriptions(db, all, nowMs).results,
    payments: listPayments(db, all).results.map(({ user_id: _u, user_nickname: _n, rebill_id: _r, ...p }) => p),
  }
}
