// Demo data staff look into: what the sign-on service knows of each account (one switched off,
// one that never gave a phone), a group chat longer than one page of the message viewer, a spam
// comment whose link is a script rather than a web address, and a few achievements whose add-on
// was never assigned.
import type { Database } from 'better-sqlite3'
import { DAY_MS, iso, isoDate } from '../db/time.js'
import { LONG_GAME_ID } from '../db/seed/progress.js'
import { Rng } from '../db/seed/rng.js'

/** The long group chat: one page of 50 and one message more. */
export const LONG_CHAT = { name: 'Охотники за платиной', members: ['nightowl', 'trophy_hunter', 'lena_plays', 'katya_gg'], messages: 51 }
export const INACTIVE_USER = 'grind_master'

const LINES = [
  'Кто сегодня идёт на ночной рейд?',
  'Я в деле, только доделаю ежедневки.',
  'Не забудьте зелья огнестойкости.',
  'Вчера выбил редкий трофей с третьей попытки!',
  'Поздравляю! Сколько часов ушло?',
  'Около сорока, половина на гринд.',
]

export function seedAdminUsers(db: Database, seed: number, nowMs: number): void {
  const rng = new Rng(seed, 'admin-users')
  const users = db.prepare('SELECT id, nickname, created_at FROM users ORDER BY id').all() as { id: number; nickname: string; created_at: string }[]
  const insertFacts = db.prepare(
    'INSERT INTO account_facts (user_id, sso_user_id, phone_number, birthday, is_active, last_login_at) VALUES (?, ?, ?, ?, ?, ?)',
  )
  users.forEach((u, i) => {
    const hasPhone = i % 4 !== 3
    const createdMs = Date.parse(u.created_at)
    insertFacts.run(
      u.id,
      `sso-${(100_000 + u.id * 7_919).toString(36)}`,
      hasPhone ? `+7 9${rng.int(10, 99)} ${rng.int(100, 999)}-${rng.int(10, 99)}-${rng.int(10, 99)}` : null,
      i % 3 === 2 ? null : isoDate(nowMs - rng.int(18 * 365, 45 * 365) * DAY_MS),
      u.nickname === INACTIVE_USER ? 0 : 1,
      iso(Math.max(createdMs, nowMs - rng.int(1, 90 * 24) * 3_600_000)),
    )
  })

  const idOf = new Map(users.map((u) => [u.nickname, u.id]))
  const members = LONG_CHAT.members.map((n) => idOf.get(n)).filter((id): id is number => id !== undefined)
  if (members.length >= 2) {
    const threadId = (db.prepare('SELECT ifnull(MAX(id), 0) + 1 FROM threads').pluck().get() as number)
    const startMs = nowMs - (LONG_CHAT.messages + 5) * 1_800_000
    db.prepare('INSERT INTO threads (id, thread_type, name, created_at, updated_at) VALUES (?, ?, ?, ?, ?)').run(
      threadId, 'GROUP', LONG_CHAT.name, iso(startMs), iso(nowMs - 2 * 3_600_000),
    )
    const insertMessage = db.prepare(
      'INSERT INTO messages (thread_id, sender_id, content, message_type, is_edited, created_at) VALUES (?, ?, ?, ?, ?, ?)',
    )
    let lastId = 0
    for (let k = 0; k < LONG_CHAT.messages; k++) {
      const system = k === 0
      lastId = Number(
        insertMessage.run(
          threadId,
          members[k % members.length],
          system ? 'Группа создана' : LINES[k % LINES.length],
          system ? 'SYSTEM' : 'TEXT',
          k % 17 === 5 ? 1 : 0,
          iso(startMs + k * 1_800_000),
        ).lastInsertRowid,
      )
    }
    const insertMember = db.prepare('INSERT INTO thread_participants (thread_id, user_id, last_read_message_id) VALUES (?, ?, ?)')
    for (const m of members) insertMember.run(threadId, m, lastId)
  }

  // Spam under an achievement of the catalogue (not the long game, whose discussion is counted).
  const spammer = idOf.get(INACTIVE_USER)
  const target = db
    .prepare(`SELECT a.id FROM achievements a JOIN game_platform_infos i ON i.id = a.platform_info_id WHERE i.game_id != ? ORDER BY a.id LIMIT 1`)
    .pluck()
    .get(LONG_GAME_ID) as number | undefined
  if (spammer !== undefined && target !== undefined) {
    db.prepare('INSERT INTO achievement_comments (achievement_id, user_id, content, link_url, link_title, created_at) VALUES (?, ?, ?, ?, ?, ?)').run(
      target, spammer, 'Все трофеи за вечер! Жми на секретный гайд.', 'javascript:alert(document.cookie)', 'Секретный гайд', iso(nowMs - 3 * 3_600_000),
    )
  }

  // Add-on achievements of a few games that nobody sorted into their add-on yet (the long game of
  // the achievement list keeps its add-ons).
  const games = db
    .prepare(`SELECT DISTINCT i.game_id FROM achievements a JOIN game_platform_infos i ON i.id = a.platform_info_id
      WHERE a.grp != 'default' AND i.game_id != ? ORDER BY i.game_id DESC LIMIT 3`)
    .pluck()
    .all(LONG_GAME_ID) as number[]
  const unsort = db.prepare(`UPDATE achievements SET grp = '' WHERE grp != 'default'
    AND platform_info_id IN (SELECT id FROM game_platform_infos WHERE game_id = ?)`)
  for (const gameId of games) unsort.run(gameId)
}
