// Demo people: the accounts the sign-in page offers, their libraries with unlocked achievements,
// friends, requests, blocks, conversations, notifications and support tickets.
import type { Database } from 'better-sqlite3'
import { DAY_MS, iso, isoDate } from '../time.js'
import { PLATFORMS, type CatalogueIndex } from './catalogue.js'
import { Rng } from './rng.js'
import * as W from './words.js'

export const SUBSCRIPTION_TYPES = [
  { id: 1, title: 'Золотая (месяц)', price: 197 },
  { id: 2, title: 'Золотая (год)', price: 1997 },
  { id: 3, title: 'Серебряная (месяц)', price: 47 },
  { id: 4, title: 'Серебряная (год)', price: 497 },
  { id: 5, title: 'Меценат', price: 0 },
  { id: 6, title: 'Пожизненная подписка', price: 2997 },
] as const

export const DEMO_ACCOUNTS = { player: 'player', staff: 'moderator', collector: 'collector' } as const

interface Person {
  nickname: string
  name: string
  isStaff?: boolean
  library: number
  /** Unlock achievements for this many of the library's games (all when absent). */
  achievementGames?: number
  platforms: ('steam' | 'ps' | 'xbox')[]
  subscription?: number
  spent?: number
}

const STATUSES = [
  ['Играю', 14],
  ['Пылится', 10],
  ['На паузе', 6],
  ['Не вернусь', 4],
  ['Финишировал', 30],
  ['Забросил', 18],
  ['Не определено', 14],
  ['Не запускается', 1],
] as const

const RATINGS = ['rating_bad', 'rating_ok', 'rating_good', 'rating_great', 'rating_top'] as const

function people(): Person[] {
  const list: Person[] = [
    { nickname: 'player', name: 'Игрок', library: 150, platforms: ['steam', 'ps'], subscription: 3, spent: 9_400 },
    { nickname: 'moderator', name: 'Модератор', isStaff: true, library: 40, platforms: ['steam', 'xbox'], subscription: 6, spent: 299_700 },
    { nickname: 'collector', name: 'Коллекционер', library: 10_000, achievementGames: 300, platforms: ['steam', 'ps', 'xbox'], subscription: 2, spent: 199_700 },
  ]
  W.NICKNAMES.forEach((nickname, i) =>
    list.push({
      nickname,
      name: W.REAL_NAMES[i % W.REAL_NAMES.length],
      library: 20 + ((i * 37) % 60),
      platforms: i % 3 === 0 ? ['steam'] : i % 3 === 1 ? ['steam', 'ps'] : ['xbox', 'ps'],
      subscription: i % 4 === 0 ? 4 : undefined,
    }),
  )
  return list
}

export interface PeopleIndex {
  userIds: Map<string, number>
  threadIds: number[]
}

export function seedPeople(db: Database, seed: number, nowMs: number, cat: CatalogueIndex): PeopleIndex {
  const rng = new Rng(seed, 'people')
  const insertType = db.prepare('INSERT INTO subscription_types (id, title, price) VALUES (?, ?, ?)')
  for (const t of SUBSCRIPTION_TYPES) insertType.run(t.id, t.title, t.price)

  const insertUser = db.prepare(`INSERT INTO users (id, nickname, name, email, is_staff, is_public, avatar,
    steam_id, steam_img, has_steam_key, ps_id, ps_img, xbox_id, xbox_img, vantor_level, steam_level, ps_level, xbox_level,
    ps_bronze, ps_silver, ps_gold, ps_platinum, subscription_type_id, subscription_end, total_spent_amount,
    referral_code, last_sync_time, created_at)
    VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`)
  const insertEntry = db.prepare(`INSERT INTO user_games (id, user_id, game_id, current_status, total_hours,
    latest_played, latest_platform, is_recent, perfect_status, game_favorite, game_hidden, want_to_play, game_finish,
    game_platinum, game_dlc, rating, added_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`)
  const insertOwned = db.prepare('INSERT INTO user_game_platforms (user_game_id, platform_info_id) VALUES (?, ?)')
  const insertUnlock = db.prepare('INSERT INTO user_achievements (user_id, achievement_id, achieved_time) VALUES (?, ?, ?)')

  const userIds = new Map<string, number>()
  let entryId = 0
  const allGames = Array.from({ length: cat.gameCount }, (_, i) => i + 1)

  people().forEach((p, i) => {
    const id = i + 1
    userIds.set(p.nickname, id)
    const avatar = `/media/avatars/${id}.svg`
    insertUser.run(
      id,
      p.nickname,
      p.name,
      `${p.nickname}@vantor.local`,
      p.isStaff ? 1 : 0,
      avatar,
      p.platforms.includes('steam') ? String(76_561_198_000_000_000n + BigInt(id * 7919)) : '',
      p.platforms.includes('steam') ? avatar : '',
      p.platforms.includes('steam') && rng.chance(0.5) ? 1 : 0,
      p.platforms.includes('ps') ? `${p.nickname}_psn` : '',
      p.platforms.includes('ps') ? avatar : '',
      p.platforms.includes('xbox') ? `${p.nickname.replace(/_/g, '')}XB` : '',
      p.platforms.includes('xbox') ? avatar : '',
      rng.int(3, 60),
      p.platforms.includes('steam') ? rng.int(1, 120) : 0,
      p.platforms.includes('ps') ? rng.int(50, 600) : 0,
      p.platforms.includes('xbox') ? rng.int(800, 60_000) : 0,
      p.platforms.includes('ps') ? rng.int(100, 2000) : 0,
      p.platforms.includes('ps') ? rng.int(30, 500) : 0,
      p.platforms.includes('ps') ? rng.int(10, 150) : 0,
      p.platforms.includes('ps') ? rng.int(0, 40) : 0,
      p.subscription ?? null,
      p.subscription ? (p.subscription === 6 ? null : iso(nowMs + rng.int(5, 300) * DAY_MS)) : null,
      p.spent ?? 0,
      `REF${String(id).padStart(4, '0')}${p.nickname.slice(0, 3).toUpperCase()}`,
      iso(nowMs - rng.int(1, 30) * 3_600_000),
      iso(nowMs - rng.int(200, 1500) * DAY_MS),
    )

    const games = p.library >= cat.gameCount ? allGames.slice() : rng.sample(allGames, p.library)
    const unlockFor = p.achievementGames ?? games.length
    games.forEach((gameId, gi) => {
      entryId++
      const status = rng.weighted(STATUSES)
      const daysAgo =
        status === 'Играю' ? rng.int(0, 9)
        : status === 'Пылится' ? rng.int(10, 19)
        : status === 'Не определено' ? -1
        : rng.int(21, 900)
      const addedDaysAgo = Math.max(daysAgo, 0) + rng.int(0, 400)
      const hours = status === 'Не определено' ? 0 : Math.round((status === 'Финишировал' ? 10 + 90 * rng.next() : 120 * Math.pow(rng.next(), 2)) * 10) / 10

      const first = cat.firstVariant[gameId - 1]
      const count = cat.variantCount[gameId - 1]
      const variants = Array.from({ length: count }, (_, k) => first + k)
      const owned = rng.sample(variants, rng.chance(0.8) ? 1 : rng.int(1, count))
      const latestPlatform = PLATFORMS[cat.variantPlatform[owned[0] - 1] - 1].title

      // Unlocks: a share of each owned entry's list, more for finished games; some get everything.
      let allBase = owned.length > 0
      let everything = owned.length > 0
      const withUnlocks = gi < unlockFor && status !== 'Не определено'
      const share =
        status === 'Финишировал' ? (rng.chance(0.2) ? 1 : 0.5 + 0.5 * rng.next())
        : status === 'Играю' ? 0.1 + 0.5 * rng.next()
        : 0.4 * rng.next()
      const lastPlayedMs = nowMs - Math.max(daysAgo, 0) * DAY_MS
      const unlocks: [number, string][] = []
      for (const v of owned) {
        const a0 = cat.firstAchievement[v - 1]
        const n = cat.achievementCount[v - 1]
        const base = cat.baseAchievementCount[v - 1]
        for (let k = 0; k < n; k++) {
          const got = withUnlocks && (share >= 1 || rng.chance(share))
          if (got) {
            const when = lastPlayedMs - rng.int(0, Math.max(1, addedDaysAgo - Math.max(daysAgo, 0))) * DAY_MS
            unlocks.push([a0 + k, iso(when - rng.int(0, 86_399) * 1000)])
          } else {
            everything = false
            if (k < base) allBase = false
          }
        }
      }
      const finish =
        status === 'Финишировал' ? 'finish_success'
        : status === 'На паузе' ? 'finish_will'
        : status === 'Не вернусь' ? 'finish_not'
        : rng.weighted([['finish_not_set', 6], ['finish_will', 3], ['finish_not', 1]] as const)
      const platinum = allBase ? 'platinum_success' : rng.weighted([['platinum_not_set', 6], ['platinum_will', 3], ['platinum_not', 1]] as const)

      insertEntry.run(
        entryId,
        id,
        gameId,
        status,
        hours,
        daysAgo < 0 ? '1970-01-01' : isoDate(lastPlayedMs),
        latestPlatform,
        daysAgo >= 0 && daysAgo <= 14 ? 1 : 0,
        everything ? 1 : 0,
        rng.chance(0.05) ? 1 : 0,
        rng.chance(0.02) ? 1 : 0,
        hours < 1 && rng.chance(0.5) ? 1 : 0,
        finish,
        platinum,
        rng.weighted([['dlc_not_set', 8], ['dlc_will', 1], ['dlc_not', 1]] as const),
        finish === 'finish_success' && rng.chance(0.7) ? rng.pick(RATINGS) : 'rating_not_set',
        iso(nowMs - addedDaysAgo * DAY_MS),
      )
      for (const v of owned) insertOwned.run(entryId, v)
      for (const [achievementId, when] of unlocks) insertUnlock.run(id, achievementId, when)
    })
  })

  const threadIds = seedSocial(db, rng, nowMs, userIds)
  seedNotifications(db, rng, nowMs, userIds, threadIds)
  seedTickets(db, nowMs, userIds)
  return { userIds, threadIds }
}

function seedSocial(db: Database, rng: Rng, nowMs: number, ids: Map<string, number>): number[] {
  const id = (nickname: string) => ids.get(nickname)!
  const player = id('player')
  const insertFriendship = db.prepare('INSERT INTO friendships (user_id, friend_id, created_at) VALUES (?, ?, ?)')
  const befriend = (a: number, b: number, daysAgo: number) =>
    insertFriendship.run(Math.min(a, b), Math.max(a, b), iso(nowMs - daysAgo * DAY_MS))
  ;['nightowl', 'sasha_k', 'trophy_hunter', 'lena_plays', 'm1ke'].forEach((n, i) => befriend(player, id(n), 30 + i * 45))
  befriend(id('moderator'), id('nightowl'), 120)
  befriend(id('moderator'), player, 400)
  befriend(id('nightowl'), id('trophy_hunter'), 60)

  const insertRequest = db.prepare(
    'INSERT INTO friend_requests (from_user, to_user, message, created_at, updated_at) VALUES (?, ?, ?, ?, ?)',
  )
  const request = (from: number, to: number, message: string, hoursAgo: number) => {
    const at = iso(nowMs - hoursAgo * 3_600_000)
    insertRequest.run(from, to, message, at, at)
  }
  request(id('pixel_fox'), player, 'Привет! Давай дружить, играем в одни игры.', 5)
  request(id('dark_mage'), player, '', 30)
  request(player, id('katya_gg'), 'Видел тебя в рейтинге, добавляйся!', 50)
  // One request answered with a refusal, between two of the others: only the staff's list shows it.
  const refusedAt = iso(nowMs - 20 * DAY_MS)
  db.prepare("INSERT INTO friend_requests (from_user, to_user, message, status, created_at, updated_at) VALUES (?, ?, ?, 'REJECTED', ?, ?)").run(
    id('m1ke'),
    id('katya_gg'),
    'Го в кооп?',
    iso(nowMs - 21 * DAY_MS),
    refusedAt,
  )

  const insertBlock = db.prepare('INSERT INTO blocks (user_id, blocked_user_id, created_at) VALUES (?, ?, ?)')
  insertBlock.run(player, id('grind_master'), iso(nowMs - 10 * DAY_MS))
  insertBlock.run(id('retro_vlad'), player, iso(nowMs - 12 * DAY_MS))

  const insertThread = db.prepare(
    'INSERT INTO threads (id, thread_type, name, created_at, updated_at) VALUES (?, ?, ?, ?, ?)',
  )
  const insertParticipant = db.prepare(
    'INSERT INTO thread_participants (thread_id, user_id, last_read_message_id) VALUES (?, ?, ?)',
  )
  const insertMessage = db.prepare(
    'INSERT INTO messages (id, thread_id, sender_id, content, message_type, created_at) VALUES (?, ?, ?, ?, ?, ?)',
  )
  let messageId = 0
  const thread = (threadId: number, type: 'DIRECT' | 'GROUP', name: string, members: number[], count: number, unreadForPlayer: number) => {
    const startMs = nowMs - (count + 2) * 3_600_000
    insertThread.run(threadId, type, name, iso(startMs), iso(nowMs - 3_600_000))
    const firstId = messageId + 1
    for (let k = 0; k < count; k++) {
      messageId++
      // The last unread messages come from the others, never from the player.
      const fromOthers = members.filter((m) => m !== player)
      const sender = k >= count - unreadForPlayer ? rng.pick(fromOthers) : members[k % members.length]
      insertMessage.run(messageId, threadId, sender, W.CHAT_LINES[(k + threadId) % W.CHAT_LINES.length], 'TEXT', iso(startMs + k * 3_600_000))
    }
    const lastId = messageId
    for (const m of members) insertParticipant.run(threadId, m, m === player ? lastId - unreadForPlayer : lastId)
    return firstId
  }
  thread(1, 'DIRECT', '', [player, id('nightowl')], 24, 0)
  thread(2, 'DIRECT', '', [player, id('sasha_k')], 6, 2)
  thread(3, 'GROUP', 'Рейд в пятницу', [player, id('nightowl'), id('trophy_hunter'), id('lena_plays')], 10, 3)
  thread(4, 'DIRECT', '', [id('moderator'), id('nightowl')], 4, 0)
  return [1, 2, 3, 4]
}

function seedNotifications(db: Database, rng: Rng, nowMs: number, ids: Map<string, number>, threads: number[]): void {
  const insert = db.prepare(
    'INSERT INTO notifications (user_id, type_code, title, body, data, is_read, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
  )
  const kinds = [
    ['friend_request_new', 'Новая заявка в друзья', 'pixel_fox хочет добавить тебя в друзья', {}],
    ['friend_request_accepted', 'Заявка принята', 'nightowl теперь у тебя в друзьях', {}],
    ['chat_unread_reminder', 'Непрочитанные сообщения', 'sasha_k ждёт ответа в личных сообщениях', { thread_id: threads[1] }],
    ['platform_sync', 'Библиотека обновлена', 'Мы подтянули свежие данные с твоих платформ', {}],
    ['game_reminders', 'Вернёшься в игру?', 'Ты давно не запускал игру из списка «На паузе»', {}],
    ['marketing_news', 'Новое на Ванторе', 'Появились подборки игр для долгих вечеров', {}],
  ] as const
  const user = (n: string) => ids.get(n)!
  // 25 for the player: a first page of 20 and a second of 5, the first 6 unread.
  for (let k = 0; k < 25; k++) {
    const [code, title, body, data] = kinds[k % kinds.length]
    insert.run(user('player'), code, title, body, JSON.stringify(data), k >= 6 ? 1 : 0, iso(nowMs - (25 - k) * 7 * 3_600_000 - rng.int(0, 3_000_000)))
  }
  for (let k = 0; k < 4; k++) {
    const [code, title, body, data] = kinds[(k + 3) % kinds.length]
    insert.run(user('moderator'), code, title, body, JSON.stringify(data), k % 2, iso(nowMs - (4 - k) * DAY_MS))
  }
}

function seedTickets(db: Database, nowMs: number, ids: Map<string, number>): void {
  const insertTicket = db.prepare(
    'INSERT INTO tickets (user_id, category, subject, status, project, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
  )
  const insertMessage = db.prepare(
    'INSERT INTO ticket_messages (ticket_id, sender_type, content, created_at) VALUES (?, ?, ?, ?)',
  )
  const hour = 3_600_000
  const tickets = [
    {
      category: 'help', subject: 'Не подтягиваются трофеи PlayStation', status: 'in_progress', at: 72,
      messages: [
        ['user', 'После привязки PSN библиотека обновилась, а трофеи нет.'],
        ['admin', 'Проверьте, пожалуйста, что профиль PSN открыт. Мы перезапустили синхронизацию.'],
      ],
    },
    {
      category: 'bug', subject: 'Баг в игре: неверное число достижений', status: 'open', at: 20,
      messages: [['user', 'На странице игры показано 30 достижений, а в Steam их 32.']],
    },
    {
      category: 'feedback', subject: 'Спасибо за новый каталог', status: 'closed', at: 400,
      messages: [
        ['user', 'Подборки очень удобные, спасибо!'],
        ['admin', 'Спасибо за отзыв! Передали команде.'],
      ],
    },
  ]
  for (const t of tickets) {
    const createdMs = nowMs - t.at * hour
    const updatedMs = createdMs + (t.messages.length - 1) * 2 * hour
    const { lastInsertRowid } = insertTicket.run(ids.get('player')!, t.category, t.subject, t.status, 'vantor-hub', iso(createdMs), iso(updatedMs))
    t.messages.forEach(([sender, content], k) => insertMessage.run(lastInsertRowid, sender, content, iso(createdMs + k * 2 * hour)))
  }
}
