// Demo operations data for the staff pages: the payment history behind the seeded subscriptions
// (with failed and refused attempts and the provider's recurring ids), the referral programme,
// the grab jobs' raw snapshots, the scheduled jobs' last logs and the service's settings.
import type { Database } from 'better-sqlite3'
import { Rng } from '../db/seed/rng.js'
import { DAY_MS, iso } from '../db/time.js'
import { TERM_DAYS } from '../payments/repository.js'

const HOUR_MS = 3_600_000

interface SeededUser {
  id: number
  nickname: string
  subscription_type_id: number | null
  subscription_end: string | null
  created_at: string
}

/** Seeds everything the operations pages read; one call after the people and the catalogue. */
export function seedOperations(db: Database, seed: number, nowMs: number): void {
  const rng = new Rng(seed, 'operations')
  seedPayments(db, rng, nowMs)
  seedReferrals(db, rng)
  seedSnapshots(db)
  seedJobRuns(db, nowMs)
  seedSettings(db, nowMs)
}

function seedPayments(db: Database, rng: Rng, nowMs: number): void {
  const users = db
    .prepare('SELECT id, nickname, subscription_type_id, subscription_end, created_at FROM users ORDER BY id')
    .all() as SeededUser[]
  const prices = new Map((db.prepare('SELECT id, price FROM subscription_types').all() as { id: number; price: number }[]).map((t) => [t.id, t.price]))
  const insert = db.prepare('INSERT INTO payments (id, user_id, subscription_id, amount, status, created_at, settled_at) VALUES (?, ?, ?, ?, ?, ?, ?)')
  const rebill = db.prepare('INSERT INTO payment_rebills (payment_id, rebill_id) VALUES (?, ?)')
  let next = 5_100_000_000
  const pay = (userId: number, type: number, status: string, atMs: number, recurring = false) => {
    const id = String((next += rng.int(7, 400)))
    insert.run(id, userId, type, prices.get(type) ?? 0, status, iso(atMs), status === 'waiting' ? null : iso(atMs + rng.int(20, 600) * 1000))
    if (recurring && status === 'paid') rebill.run(id, String(8_800_000_000 + rng.int(1, 99_999_999)))
  }

  for (const user of users) {
    const joined = Date.parse(user.created_at)
    const type = user.subscription_type_id
    if (type !== null) {
      const term = TERM_DAYS[type]
      // The payment that opened the current period, and the periods before it for plans that renew.
      const end = user.subscription_end ? Date.parse(user.subscription_end) : null
      const start = term !== undefined && end !== null ? end - term * DAY_MS : nowMs - rng.int(20, 400) * DAY_MS
      const renewals = term === undefined ? 0 : rng.int(0, 4)
      for (let k = renewals; k >= 1; k--) {
        const at = start - k * (term ?? 30) * DAY_MS
        if (at > joined) pay(user.id, type, 'paid', at, true)
      }
      pay(user.id, type, 'paid', Math.min(start, nowMs - HOUR_MS), term !== undefined)
    } else if (rng.chance(0.4)) {
      // A plan that ran out and was not renewed.
      const old = rng.pick([1, 3])
      pay(user.id, old, 'paid', nowMs - rng.int(60, 500) * DAY_MS, true)
    }
    // Attempts that never became a subscription.
    for (let k = rng.int(0, 3); k > 0; k--) {
      pay(user.id, rng.pick([1, 2, 3, 4, 6]), rng.weighted([['failed', 5], ['rejected', 3], ['waiting', 1]] as const), nowMs - rng.int(1, 300) * DAY_MS)
    }
  }
  // The last day's traffic the dashboard sums up: renewals of running plans and attempts that failed.
  const renewing = users.filter((u) => u.subscription_type_id !== null && TERM_DAYS[u.subscription_type_id] !== undefined)
  for (let k = 0; k < 6 && renewing.length > 0; k++) {
    const user = rng.pick(renewing)
    const status = rng.weighted([['paid', 4], ['failed', 1], ['waiting', 1]] as const)
    pay(user.id, user.subscription_type_id!, status, nowMs - rng.int(1, 23) * HOUR_MS, true)
  }
}

const CARD_PREFIXES = ['2200', '4276', '5469', '2202']

function seedReferrals(db: Database, rng: Rng): void {
  db.prepare('INSERT INTO vantor_config (id, global_affiliate_percent, global_affiliate_discount) VALUES (1, 10, 5)').run()
  const users = db.prepare('SELECT id, referral_code FROM users ORDER BY id').all() as { id: number; referral_code: string }[]
  const insert = db.prepare(
    `INSERT INTO affiliates (user_id, card, personal_discount, personal_withdraw, total_withdraw, total_payouts)
     VALUES (?, ?, ?, ?, ?, ?)`,
  )
  const refer = db.prepare('UPDATE users SET referred_by = ? WHERE id = ? AND referred_by IS NULL')
  const affiliates = users.filter((_, i) => i % 3 !== 2)
  for (const a of affiliates) {
    const card = rng.chance(0.15) ? '' : `${rng.pick(CARD_PREFIXES)}${String(rng.int(0, 999_999_999_999)).padStart(12, '0')}`
    const payouts = rng.int(0, 6)
    insert.run(a.id, card, rng.pick([0, 0, 5, 10, 15]), rng.int(0, 40) * 50, payouts * rng.int(2, 30) * 100, payouts)
  }
  // Players brought by an affiliate carry the affiliate's code.
  for (const u of users) {
    if (rng.chance(0.5)) continue
    const by = rng.pick(affiliates)
    if (by.id !== u.id) refer.run(by.referral_code, u.id)
  }
}

// Share of games whose snapshot each grab job holds, out of 1000, and which games it knows of.
const SNAPSHOTS: readonly (readonly [source: string, perMille: number, known: string])[] = [
  ['igdb', 930, 'g.igdb_id > 0'],
  ['steam', 880, "EXISTS (SELECT 1 FROM game_platform_infos i JOIN platforms p ON p.id = i.platform_id WHERE i.game_id = g.id AND p.title = 'Steam')"],
  ['psn', 760, "EXISTS (SELECT 1 FROM game_platform_infos i JOIN platforms p ON p.id = i.platform_id WHERE i.game_id = g.id AND p.title = 'PlayStation')"],
  ['xbox', 640, "EXISTS (SELECT 1 FROM game_platform_infos i JOIN platforms p ON p.id = i.platform_id WHERE i.game_id = g.id AND p.title = 'Xbox')"],
]

function seedSnapshots(db: Database): void {
  for (const [source, perMille, known] of SNAPSHOTS) {
    db.prepare(`INSERT INTO game_snapshots (game_id, source) SELECT g.id, ? FROM games g WHERE ${known} AND (g.id * 7919) % 1000 < ?`).run(source, perMille)
  }
}

interface JobSeed {
  job: string
  hoursAgo: number | null
  size: number
  tail: string[]
}

const JOBS: readonly JobSeed[] = [
  { job: 'get_parse_results', hoursAgo: 3, size: 48_213, tail: ['[06:12:01] aggregate: stratege 1204 rows', '[06:12:09] aggregate: psnprofiles 1187 rows', '[06:12:15] done, delta +37 passed'] },
  { job: 'scrape_hltb', hoursAgo: 5, size: 1536, tail: ['[02:00:00] start', '[02:41:13] 12000 games, 311 updated', '[02:41:13] finished'] },
  { job: 'scrape_stratege', hoursAgo: 25, size: 204_800, tail: ['[03:05:44] selenium: page timeout on /games/4412, retry 1', '[03:58:02] finished with 4 errors'] },
  { job: 'scrape_psnprofiles', hoursAgo: 30, size: 3_407_872, tail: ['[04:00:00] start', '[05:40:27] finished'] },
  { job: 'scrape_trueachievements', hoursAgo: 80, size: 912, tail: ['[05:00:00] start', '[05:00:03] proxy refused the connection', '[05:00:03] aborted'] },
  { job: 'grab_igdb_full_info', hoursAgo: 11, size: 77_050, tail: ['[19:00:00] 140 games refreshed'] },
  { job: 'outbound_health_check', hoursAgo: 1, size: 640, tail: ['[13:00:00] outbound proxy up, 212 ms'] },
  { job: 'sync_user_platforms', hoursAgo: 2, size: 0, tail: [] },
  { job: 'grab_xbox_full_info', hoursAgo: null, size: 0, tail: [] },
]

function seedJobRuns(db: Database, nowMs: number): void {
  const insert = db.prepare('INSERT INTO job_runs (job, last_modified, last_log, size, tail) VALUES (?, ?, ?, ?, ?)')
  for (const j of JOBS) {
    const at = j.hoursAgo === null ? null : iso(nowMs - j.hoursAgo * HOUR_MS)
    insert.run(j.job, at, at === null ? null : `${j.job}.log`, j.size, JSON.stringify(j.tail))
  }
}

// The settings of a development machine: most integrations configured, DeepL and the PSN token
// not, and a proxy whose address carries credentials.
const SETTINGS: Record<string, string> = {
  STEAM_API_KEY: 'demo-steam-key-not-real',
  XBOX_CLIENT_ID: 'demo-xbox-client',
  XBOX_CLIENT_SECRET: 'demo-xbox-secret',
  XBOX_TOKEN_FILE: '/var/lib/vantor/xbox_tokens.json',
  IGDB_CLIENT_ID: 'demo-igdb-client',
  IGDB_ACCESS_TOKEN: 'demo-igdb-token',
  AWS_ACCESS_KEY_ID: 'demo-s3-key',
  AWS_S3_ENDPOINT_URL: 'https://s3.ru1.storage.example',
  SSO_CLIENT_ID: 'vantor-desktop',
  ADMIN_STATION_URL: 'https://station.vantor.example',
  ADMIN_SERVICE_KEY: 'demo-station-key',
  OUTBOUND_PROXY: 'http://relay:s3cr3t@proxy.vantor.example:3128',
  LOGS_DIR: '/var/log/vantor/cron',
}

function seedSettings(db: Database, nowMs: number): void {
  const insert = db.prepare('INSERT INTO service_settings (name, value) VALUES (?, ?)')
  for (const [name, value] of Object.entries(SETTINGS)) insert.run(name, value)
  insert.run('OUTBOUND_STATUS', JSON.stringify({ status: 'up', error: null, checked_at: iso(nowMs - HOUR_MS) }))
}
