// Demo data of play progress and the achievement discussion: a long game for the achievement
// list (1,500 achievements on one store entry), the player's history and notes, and comments
// with replies and type votes.
import type { Database } from 'better-sqlite3'
import { flagBit } from '../flags.js'
import { DAY_MS, iso, isoDate } from '../time.js'
import { Rng } from './rng.js'

/** A fixed id, so that tests and benchmarks can open the long game directly. */
export const LONG_GAME_ID = 900_001
export const LONG_GAME_TITLE = 'Тысяча испытаний'
export const LONG_GAME_ACHIEVEMENTS = 1500
const LONG_GAME_ADDONS: readonly [string, number][] = [
  ['Северные земли', 120],
  ['Пепел короны', 80],
]
const REGIONAL_ACHIEVEMENTS = 40

const VERBS = ['Найти', 'Победить', 'Собрать', 'Открыть', 'Пройти', 'Спасти', 'Построить', 'Изучить', 'Защитить', 'Украсть']
const OBJECTS = ['древний меч', 'стражей моста', 'все руны', 'тайную комнату', 'испытание огнём', 'торговца', 'маяк', 'карту звёзд', 'деревню', 'корону']
const EN_VERBS = ['Find', 'Defeat', 'Collect', 'Open', 'Clear', 'Rescue', 'Build', 'Study', 'Defend', 'Steal']
const EN_OBJECTS = ['the ancient sword', 'the bridge guards', 'all runes', 'the secret room', 'the trial of fire', 'the merchant', 'the lighthouse', 'the star map', 'the village', 'the crown']
const FLAG_CYCLE = ['missable', 'collectable', 'story', 'grind', 'online', 'buggy', 'time_limited', 'unmissable'] as const

const COMMENTS = [
  'Проще всего сделать это на второй главе, пока открыт старый мост.',
  'Не получилось с первого раза, помогла смена снаряжения на лёгкое.',
  'А это достижение можно пропустить, если сразу пойти в замок?',
  'Засчиталось только после перезапуска игры.',
  'Лучше делать в кооперативе, в одиночку долго.',
  'Подробный разбор маршрута есть в гайде.',
  'Кто-нибудь знает, работает ли это на высокой сложности?',
  'Сохранитесь перед боссом, иначе придётся начинать главу заново.',
]
const REPLIES = ['Спасибо, помогло!', 'У меня тоже так было.', 'Проверил — работает.', 'На последней версии уже исправили.']

export function seedProgress(db: Database, seed: number, nowMs: number): void {
  const rng = new Rng(seed, 'progress')
  const player = (db.prepare("SELECT id FROM users WHERE nickname = 'player'").get() as { id: number } | undefined)?.id
  const userIds = (db.prepare('SELECT id FROM users ORDER BY id').all() as { id: number }[]).map((u) => u.id)
  if (player === undefined || userIds.length === 0) return

  seedLongGame(db, rng, nowMs, player)
  seedHistory(db, rng, nowMs, player)
  seedComments(db, rng, nowMs, userIds)
}

function seedLongGame(db: Database, rng: Rng, nowMs: number, player: number): void {
  db.prepare(
    `INSERT INTO games (id, title, release_year, description, cover_hue, igdb_id, cooperative, max_players, game_modes,
       main_completion_hours, main_extra_hours, completionist_hours, playthroughs, platinum_difficulty, no_finish_achieve,
       player_count, total_hours, total_players, total_ratings, rating_score, players_last_week, finish_success_count,
       platinum_count, perfect_count, recent_adds, created_at)
     VALUES (?, ?, 2021, ?, 28, ?, 1, 4, ?, 60, 140, 420, 3, 8, 0, 7, 900, 7, 3, 4.1, 2, 4, 1, 1, 0, ?)`,
  ).run(
    LONG_GAME_ID,
    LONG_GAME_TITLE,
    'Огромный мир испытаний, где у каждой деревни своя история, а у каждой руны своя загадка.',
    100_000 + LONG_GAME_ID,
    JSON.stringify(['Одиночная игра', 'Кооператив']),
    iso(nowMs - 400 * DAY_MS),
  )
  db.prepare('INSERT INTO game_genres (game_id, genre_id) VALUES (?, 1)').run(LONG_GAME_ID)

  const insertVariant = db.prepare('INSERT INTO game_platform_infos (game_id, platform_id, game_id_on_platform) VALUES (?, ?, ?)')
  const insertAchievement = db.prepare(`INSERT INTO achievements (platform_info_id, title, title_en, description, grp, hidden,
    rarity_ps, rarity_xbox, is_platform_unique, flags) VALUES (?, ?, ?, ?, ?, ?, ?, NULL, ?, ?)`)
  const steam = Number(insertVariant.run(LONG_GAME_ID, 1, '2900001').lastInsertRowid)
  const ps1 = Number(insertVariant.run(LONG_GAME_ID, 2, 'CUSA90001_00').lastInsertRowid)
  const ps2 = Number(insertVariant.run(LONG_GAME_ID, 2, 'PPSA90001_00').lastInsertRowid)

  const baseCount = LONG_GAME_ACHIEVEMENTS - LONG_GAME_ADDONS.reduce((n, [, c]) => n + c, 0)
  const groups: string[] = [...Array<string>(baseCount).fill('default')]
  for (const [name, count] of LONG_GAME_ADDONS) groups.push(...Array<string>(count).fill(name))

  const make = (variant: number, i: number, group: string, ps: boolean) => {
    const verb = i % VERBS.length
    const object = Math.floor(i / VERBS.length) % OBJECTS.length
    const round = Math.floor(i / (VERBS.length * OBJECTS.length)) + 1
    const flagName = FLAG_CYCLE[i % 11 < FLAG_CYCLE.length ? i % 11 : 0]
    const flags = i % 3 === 0 ? flagBit(flagName) : 0
    const id = insertAchievement.run(
      variant,
      i % 29 === 5 ? null : `${VERBS[verb]} ${OBJECTS[object]} ${round}`,
      `${EN_VERBS[verb]} ${EN_OBJECTS[object]} ${round}`,
      `Нужно ${VERBS[verb].toLowerCase()} ${OBJECTS[object]} в испытании номер ${i + 1}.`,
      group,
      i % 17 === 3 ? 1 : 0,
      ps ? (i === 0 ? 'platinum' : rng.weighted([['bronze', 70], ['silver', 22], ['gold', 8]] as const)) : null,
      variant === steam && i % 97 === 11 ? 1 : 0,
      flags,
    ).lastInsertRowid
    return Number(id)
  }

  const steamIds = groups.map((group, i) => make(steam, i, group, false))
  const psIds = [ps1, ps2].map((v) => Array.from({ length: REGIONAL_ACHIEVEMENTS }, (_, i) => make(v, i, 'default', true)))

  const entryId = Number(
    db.prepare(`INSERT INTO user_games (user_id, game_id, current_status, total_hours, latest_played, latest_platform, is_recent,
       perfect_status, game_favorite, game_hidden, want_to_play, game_finish, game_platinum, game_dlc, rating, added_at)
       VALUES (?, ?, 'Финишировал', 86.5, ?, 'Steam', 1, 0, 0, 0, 0, 'finish_success', 'platinum_not_set', 'dlc_not_set', 'rating_not_set', ?)`)
      .run(player, LONG_GAME_ID, isoDate(nowMs - 2 * DAY_MS), iso(nowMs - 300 * DAY_MS)).lastInsertRowid,
  )
  const owned = db.prepare('INSERT INTO user_game_platforms (user_game_id, platform_info_id) VALUES (?, ?)')
  for (const v of [steam, ps1, ps2]) owned.run(entryId, v)

  const unlock = db.prepare('INSERT INTO user_achievements (user_id, achievement_id, achieved_time) VALUES (?, ?, ?)')
  // Steam is where the player plays now; the regional PlayStation lists were played years ago.
  steamIds.forEach((id, i) => {
    if (i < baseCount && rng.chance(0.45)) unlock.run(player, id, iso(nowMs - (2 + rng.int(0, 290)) * DAY_MS - rng.int(0, 86_399) * 1000))
  })
  psIds.forEach((ids, k) =>
    ids.forEach((id) => {
      if (rng.chance(k === 0 ? 0.6 : 0.3)) unlock.run(player, id, iso(nowMs - (700 + rng.int(0, 300)) * DAY_MS))
    }),
  )
  // Other players of the long game, for the share of players on the achievement page.
  const others = (db.prepare("SELECT id FROM users WHERE nickname NOT IN ('player', 'moderator', 'collector') ORDER BY id LIMIT 6").all() as { id: number }[]).map((u) => u.id)
  const otherEntry = db.prepare(`INSERT INTO user_games (user_id, game_id, current_status, total_hours, latest_played, latest_platform,
    is_recent, perfect_status, game_finish, game_platinum, added_at) VALUES (?, ?, ?, ?, ?, 'Steam', 0, 0, ?, ?, ?)`)
  others.forEach((userId, k) => {
    const finished = k % 2 === 0
    const id = Number(otherEntry.run(userId, LONG_GAME_ID, finished ? 'Финишировал' : 'Играю', 20 + 15 * k, isoDate(nowMs - k * DAY_MS),
      finished ? 'finish_success' : 'finish_not_set', k === 0 ? 'platinum_success' : 'platinum_not_set', iso(nowMs - 200 * DAY_MS)).lastInsertRowid)
    owned.run(id, steam)
    steamIds.slice(0, 30).forEach((a, i) => {
      if (i % (k + 2) === 0) unlock.run(userId, a, iso(nowMs - (10 + i) * DAY_MS))
    })
  })
}

const HISTORY_STATUSES = [2, 2, 3, 2, 4, 5, 2, 7]

function seedHistory(db: Database, rng: Rng, nowMs: number, player: number): void {
  const entries = db.prepare('SELECT game_id, total_hours, current_status FROM user_games WHERE user_id = ? ORDER BY id').all(player) as {
    game_id: number
    total_hours: number
    current_status: string
  }[]
  const insertLaunch = db.prepare('INSERT INTO game_history (user_id, game_id, status, total_hours, last_played) VALUES (?, ?, ?, ?, ?)')
  const insertNote = db.prepare(`INSERT INTO game_notes (user_id, game_id, title, notes, note_type, hours, status, created_at)
    VALUES (?, ?, ?, ?, ?, ?, ?, ?)`)
  for (const e of entries) {
    if (e.total_hours <= 0) continue
    const launches = e.game_id === LONG_GAME_ID ? HISTORY_STATUSES.length : rng.int(1, 4)
    for (let k = 0; k < launches; k++) {
      const hours = Math.round(((e.total_hours * (k + 1)) / launches) * 10) / 10
      const daysAgo = (launches - k) * rng.int(5, 25)
      const status = e.game_id === LONG_GAME_ID ? HISTORY_STATUSES[k] : k === 0 ? 2 : rng.pick([2, 3, 4])
      insertLaunch.run(player, e.game_id, status, hours, isoDate(nowMs - daysAgo * DAY_MS))
    }
  }
  const notes: [string | null, string, string, number][] = [
    ['Боевая система', 'Парирования ощущаются отлично, каждое сражение как танец.', 'plus', 40],
    [null, 'Слишком много однотипных поручений в середине игры.', 'minus', 25],
    ['Вернуться', 'Не забыть про тайную комнату за водопадом во второй главе.', 'normal', 12],
  ]
  notes.forEach(([title, text, type, daysAgo]) =>
    insertNote.run(player, LONG_GAME_ID, title, text, type, Math.round(86.5 * (1 - daysAgo / 60) * 10) / 10, type === 'minus' ? 4 : 2,
      iso(nowMs - daysAgo * DAY_MS)),
  )
}

function seedComments(db: Database, rng: Rng, nowMs: number, userIds: number[]): void {
  const firstSteam = (db.prepare(
    `SELECT MIN(a.id) AS id FROM achievements a JOIN game_platform_infos i ON i.id = a.platform_info_id
     WHERE i.game_id = ? AND i.platform_id = 1`,
  ).get(LONG_GAME_ID) as { id: number }).id
  const insert = db.prepare(`INSERT INTO achievement_comments (achievement_id, user_id, parent_id, content, link_url, link_title, created_at)
    VALUES (?, ?, ?, ?, ?, ?, ?)`)
  const vote = db.prepare(
    'INSERT OR IGNORE INTO comment_type_votes (comment_id, user_id, comment_type, vote_choice) VALUES (?, ?, ?, ?)',
  )
  const authors = userIds.slice(1, 40)
  // The first achievements of the long game have lively discussions; a few dozen more have one comment.
  for (let k = 0; k < 60; k++) {
    const achievementId = firstSteam + k * (k < 12 ? 1 : 7)
    const count = k < 12 ? rng.int(2, 6) : 1
    for (let c = 0; c < count; c++) {
      const link = c === 0 && k % 3 === 0
      const id = Number(
        insert.run(
          achievementId,
          rng.pick(authors),
          null,
          link ? 'Подробный разбор маршрута есть в гайде.' : rng.pick(COMMENTS),
          link ? `https://guides.example.org/trials/${achievementId}` : null,
          link ? 'Гайд по испытанию' : null,
          iso(nowMs - rng.int(1, 200) * DAY_MS - rng.int(0, 86_399) * 1000),
        ).lastInsertRowid,
      )
      const type = link ? 'useful_link' : rng.pick(['advice', 'advice', 'question', null] as const)
      if (type) {
        for (const voter of rng.sample(authors, rng.int(1, 5))) vote.run(id, voter, type, rng.chance(0.8) ? 'is_type' : 'is_not_type')
      }
      if (rng.chance(0.4)) insert.run(achievementId, rng.pick(authors), id, rng.pick(REPLIES), null, null, iso(nowMs - rng.int(0, 20) * DAY_MS))
    }
  }
}
