import Database from 'better-sqlite3'
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { afterAll, describe, expect, inject, it } from 'vitest'
import { DEFAULT_ORIGINS, type ServiceConfig } from '../src/config.js'
import { buildDatabase, DB_FILE } from '../src/db/open.js'
import { silentLogger } from '../src/log.js'
import { startService } from '../src/server.js'

const dirs: string[] = []
function tempDir(): string {
  const dir = mkdtempSync(path.join(tmpdir(), 'vantor-seed-test-'))
  dirs.push(dir)
  return dir
}
afterAll(() => dirs.forEach((d) => rmSync(d, { recursive: true, force: true })))

const SMALL = 300

function build(seed: number, nowMs: number): Database.Database {
  const file = path.join(tempDir(), DB_FILE)
  buildDatabase(file, { seed, nowMs, gameCount: SMALL })
  return new Database(file, { readonly: true })
}

const dump = (db: Database.Database, sql: string) => JSON.stringify(db.prepare(sql).all())
const CONTENT = [
  'SELECT id, title, release_year, player_count, game_modes FROM games ORDER BY id',
  'SELECT * FROM game_platform_infos ORDER BY id',
  'SELECT id, platform_info_id, title, title_en, grp, hidden, rarity_ps, rarity_xbox, flags FROM achievements ORDER BY id',
  'SELECT user_id, game_id, current_status, total_hours, game_finish, rating FROM user_games ORDER BY id',
  'SELECT user_id, achievement_id FROM user_achievements ORDER BY user_id, achievement_id',
  'SELECT id, nickname, is_staff FROM users ORDER BY id',
]

describe('demo data seed', () => {
  it('is the same for the same seed number, apart from time stamps, and differs for another', () => {
    const now = Date.UTC(2025, 0, 1)
    const a = build(7, now)
    const b = build(7, now + 86_400_000 * 3)
    const c = build(8, now)
    for (const sql of CONTENT) expect(dump(b, sql), sql).toBe(dump(a, sql))
    expect(dump(c, CONTENT[0])).not.toBe(dump(a, CONTENT[0]))
    for (const db of [a, b, c]) db.close()
  })

  const full = () => new Database(inject('templateDb'), { readonly: true })

  it('holds a catalogue of thousands of games, each on a platform with achievements', () => {
    const db = full()
    const one = (sql: string) => (db.prepare(sql).get() as { n: number }).n
    expect(one('SELECT COUNT(*) AS n FROM games')).toBeGreaterThanOrEqual(5000)
    expect(one('SELECT COUNT(*) AS n FROM games g WHERE NOT EXISTS (SELECT 1 FROM game_platform_infos i WHERE i.game_id = g.id)')).toBe(0)
    expect(one('SELECT COUNT(*) AS n FROM game_platform_infos i WHERE NOT EXISTS (SELECT 1 FROM achievements a WHERE a.platform_info_id = i.id)')).toBe(0)
    expect(one('SELECT COUNT(DISTINCT title) AS n FROM games')).toBe(one('SELECT COUNT(*) AS n FROM games'))
    // Xbox base lists add up to a whole gamerscore of 1000.
    const scores = db
      .prepare(`SELECT SUM(a.rarity_xbox) AS s FROM achievements a JOIN game_platform_infos i ON i.id = a.platform_info_id
                WHERE i.platform_id = 3 AND a.grp = 'default' GROUP BY i.id LIMIT 50`)
      .all() as { s: number }[]
    for (const { s } of scores) expect(s).toBe(1000)
    db.close()
  })

  it('gives the demo accounts their libraries, friends, threads, notifications and tickets', () => {
    const db = full()
    const users = db
      .prepare(`SELECT u.nickname, u.is_staff, (SELECT COUNT(*) FROM user_games g WHERE g.user_id = u.id) AS games,
                (SELECT COUNT(*) FROM friendships f WHERE u.id IN (f.user_id, f.friend_id)) AS friends,
                (SELECT COUNT(*) FROM thread_participants t WHERE t.user_id = u.id) AS threads,
                (SELECT COUNT(*) FROM notifications n WHERE n.user_id = u.id) AS notifications,
                (SELECT COUNT(*) FROM tickets t WHERE t.user_id = u.id) AS tickets
                FROM users u WHERE nickname IN ('player', 'moderator', 'collector')`)
      .all() as Record<string, number | string>[]
    const by = Object.fromEntries(users.map((u) => [u.nickname, u]))
    // 150 random games and the long game of the achievement list.
    expect(by.player).toMatchObject({ is_staff: 0, games: 151, notifications: 25, tickets: 3 })
    expect(by.player.friends).toBeGreaterThanOrEqual(5)
    expect(by.player.threads).toBe(3)
    expect(by.moderator.is_staff).toBe(1)
    expect(by.collector.games).toBe(10_000)
    db.close()
  })

  it('seeds on first start, keeps the data on the next, and starts over when reset', async () => {
    const dataDir = tempDir()
    const config: ServiceConfig = {
      host: '127.0.0.1', port: 0, webPort: 0, dataDir, clientDir: null, seed: 3, reset: false,
      clientOrigins: DEFAULT_ORIGINS, logRequests: false, now: Date.now,
    }
    const start = (overrides: Partial<ServiceConfig> = {}) =>
      startService({ ...config, ...overrides }, { logger: silentLogger, gameCount: SMALL })

    const first = await start()
    expect(first.seeded).toBe(true)
    first.app.db.prepare("UPDATE users SET name = 'changed' WHERE nickname = 'player'").run()
    await first.close()

    const second = await start()
    expect(second.seeded).toBe(false)
    expect(second.app.db.prepare("SELECT name FROM users WHERE nickname = 'player'").pluck().get()).toBe('changed')
    // An older layout of the data is rebuilt rather than misread.
    second.app.db.prepare("UPDATE meta SET value = '0' WHERE key = 'schema_version'").run()
    await second.close()

    const rebuilt = await start()
    expect(rebuilt.seeded).toBe(true)
    rebuilt.app.db.prepare("UPDATE users SET name = 'changed again' WHERE nickname = 'player'").run()
    await rebuilt.close()

    const reset = await start({ reset: true })
    expect(reset.seeded).toBe(true)
    expect(reset.app.db.prepare("SELECT name FROM users WHERE nickname = 'player'").pluck().get()).toBe('Игрок')
    await reset.close()
  })
})
