// Demo data of the gamer identity: the accounts the simulated platforms know (the linked ones,
// plus free ones to link: open, private, and one whose owner never writes the code), a hidden
// public page, invitations for the demo player, and a timeline of play events per user.
import type { Database } from 'better-sqlite3'
import { DAY_MS, iso } from '../db/time.js'
import { Rng } from '../db/seed/rng.js'

/** Free demo accounts, for linking by hand and in the end-to-end run. */
export const DEMO_PLATFORM_ACCOUNTS = [
  { platform: 'steam', id: '76561198000000001', avatar: 10, isPrivate: 0, writesCode: 1 },
  { platform: 'steam', id: '76561198000000002', avatar: 11, isPrivate: 1, writesCode: 1 },
  { platform: 'ps', id: 'demo_psn', avatar: 12, isPrivate: 0, writesCode: 1 },
  { platform: 'ps', id: 'demo_psn_private', avatar: 13, isPrivate: 1, writesCode: 1 },
  { platform: 'ps', id: 'demo_psn_noavatar', avatar: 0, isPrivate: 0, writesCode: 1 },
  { platform: 'xbox', id: 'DemoGamer', avatar: 14, isPrivate: 0, writesCode: 1 },
  { platform: 'xbox', id: 'SilentGamer', avatar: 15, isPrivate: 0, writesCode: 0 },
] as const

export const HIDDEN_GAMER = 'dark_mage'
export const PLAYER_REFERRALS = ['nightowl', 'sasha_k', 'm1ke']

const EVENTS_PER_USER = 60
const REASONS = ['Надоел однообразный гринд.', 'Сюжет не зацепил.', 'Слишком сложно на старте.']
const PRAISE = ['Лучший финал за последние годы.', 'Прекрасная музыка и атмосфера.']
const OPINIONS = ['Затянуло на все выходные.', 'Крепко сделано, но без откровений.', 'Ради таких игр стоит жить.']

export function seedGamers(db: Database, seed: number, nowMs: number): void {
  const rng = new Rng(seed, 'gamers')
  const addAccount = db.prepare(
    'INSERT OR IGNORE INTO platform_accounts (platform, account_id, avatar, is_private, writes_code) VALUES (?, ?, ?, ?, ?)',
  )
  const users = db.prepare('SELECT id, steam_id, steam_img, ps_id, ps_img, xbox_id, xbox_img FROM users').all() as Record<string, string | number>[]
  for (const u of users) {
    if (u.steam_id) addAccount.run('steam', u.steam_id, u.steam_img, 0, 1)
    if (u.ps_id) addAccount.run('ps', u.ps_id, u.ps_img, 0, 1)
    if (u.xbox_id) addAccount.run('xbox', u.xbox_id, u.xbox_img, 0, 1)
  }
  for (const a of DEMO_PLATFORM_ACCOUNTS) {
    addAccount.run(a.platform, a.id, a.avatar ? `/media/avatars/${a.avatar}.svg` : '', a.isPrivate, a.writesCode)
  }

  db.prepare('UPDATE users SET is_public = 0 WHERE nickname = ?').run(HIDDEN_GAMER)
  const refer = db.prepare("UPDATE users SET referred_by = 'player' WHERE nickname = ?")
  for (const nickname of PLAYER_REFERRALS) refer.run(nickname)

  const insert = db.prepare(`INSERT INTO play_events (user_id, game_id, event_type, event_date, total_hours, platform,
    game_rating, game_rating_pohavala, game_rating_description, game_rating_pohavala_description, game_not_finish_reason)
    VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`)
  const games = db.prepare('SELECT game_id, latest_platform, rating FROM user_games WHERE user_id = ? ORDER BY id LIMIT ?')
  for (const u of users) {
    const owned = games.all(u.id, EVENTS_PER_USER / 2) as { game_id: number; latest_platform: string; rating: string }[]
    owned.forEach((g, i) => {
      const platform = ['Steam', 'PlayStation', 'Xbox'].includes(g.latest_platform) ? g.latest_platform : 'Steam'
      const startMs = nowMs - (400 - i * 12) * DAY_MS - rng.int(0, DAY_MS)
      insert.run(u.id, g.game_id, 'game_started', iso(startMs), null, platform, 'rating_not_set', 0, '', '', '')
      const hours = rng.int(2, 120)
      const endMs = startMs + rng.int(3, 60) * DAY_MS
      const outcome = rng.pick(['game_finished', 'platinum_earned', 'game_paused', 'game_abandoned'] as const)
      const finished = outcome === 'game_finished' || outcome === 'platinum_earned'
      const praise = finished && rng.chance(0.4)
      insert.run(
        u.id,
        g.game_id,
        outcome,
        iso(Math.min(endMs, nowMs - DAY_MS)),
        hours,
        platform,
        g.rating,
        praise ? 1 : 0,
        finished ? rng.pick(OPINIONS) : '',
        praise ? rng.pick(PRAISE) : '',
        outcome === 'game_abandoned' ? rng.pick(REASONS) : '',
      )
    })
  }
}
