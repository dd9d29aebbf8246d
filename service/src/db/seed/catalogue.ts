// Demo catalogue: games with genres, store entries per platform and achievements per entry.
// Returns an index of what it created so the people seed can hand out games and achievements
// without reading the tables back.
import type { Database } from 'better-sqlite3'
import { ACHIEVEMENT_FLAGS, flagBit, type AchievementFlag } from '../flags.js'
import { DAY_MS, iso } from '../time.js'
import { Rng } from './rng.js'
import * as W from './words.js'

export const PLATFORMS = [
  { id: 1, title: 'Steam' },
  { id: 2, title: 'PlayStation' },
  { id: 3, title: 'Xbox' },
] as const

export interface CatalogueIndex {
  gameCount: number
  /** Per game (index = id - 1): first store entry id and number of entries (ids are consecutive). */
  firstVariant: Int32Array
  variantCount: Uint8Array
  /** Per store entry (index = id - 1). */
  variantPlatform: Uint8Array
  firstAchievement: Int32Array
  achievementCount: Uint16Array
  /** Achievements of the base game come first in each entry; the rest belong to add-ons. */
  baseAchievementCount: Uint16Array
  gameTitle(id: number): string
}

/** Probability of each flag on a generated achievement (finish_story is placed by hand). */
const FLAG_ODDS: Partial<Record<AchievementFlag, number>> = {
  story: 0.3,
  missable: 0.08,
  collectable: 0.1,
  buggy: 0.02,
  online: 0.04,
  multiplayer: 0.05,
  grind: 0.06,
  time_limited: 0.03,
  difficulty_depends: 0.05,
  time_consuming: 0.05,
  unmissable: 0.1,
  unobtainable: 0.01,
  next_playthrough: 0.03,
  difficult: 0.06,
}

function makeTitles(rng: Rng, count: number): string[] {
  const seen = new Set<string>()
  const titles: string[] = []
  while (titles.length < count) {
    const form = rng.int(0, 5)
    let title: string
    if (form <= 1) title = `${rng.pick(W.TITLE_ADJECTIVES)} ${rng.pick(W.TITLE_NOUNS)}`
    else if (form === 2) title = `${rng.pick(W.TITLE_NOUNS)} of ${rng.pick(W.TITLE_PLACES)}`
    else if (form === 3) title = `${rng.pick(W.TITLE_ADJECTIVES)} ${rng.pick(W.TITLE_NOUNS)}: ${rng.pick(W.TITLE_SUBTITLES)}`
    else if (form === 4) title = `${rng.pick(W.TITLE_NOUNS)}: ${rng.pick(W.TITLE_SUBTITLES)}`
    else title = `The ${rng.pick(W.TITLE_ADJECTIVES)} ${rng.pick(W.TITLE_NOUNS)}`
    if (seen.has(title)) title = `${title} ${rng.pick(W.TITLE_SUFFIXES)}`
    if (seen.has(title)) continue
    seen.add(title)
    titles.push(title)
  }
  return titles
}

function storeId(rng: Rng, platformId: number, gameId: number, edition: number): string {
  if (platformId === 1) return String(200_000 + gameId * 10 + edition)
  if (platformId === 2) return `${edition === 0 ? 'CUSA' : 'PPSA'}${String(10_000 + gameId).padStart(5, '0')}_00`
  let hex = ''
  for (let i = 0; i < 10; i++) hex += rng.int(0, 35).toString(36).toUpperCase()
  return `9N${hex}`
}

export function seedCatalogue(db: Database, seed: number, nowMs: number, gameCount: number): CatalogueIndex {
  const rng = new Rng(seed, 'catalogue')

  const insertPlatform = db.prepare('INSERT INTO platforms (id, title) VALUES (?, ?)')
  for (const p of PLATFORMS) insertPlatform.run(p.id, p.title)
  const insertGenre = db.prepare('INSERT INTO genres (id, title) VALUES (?, ?)')
  W.GENRES.forEach((title, i) => insertGenre.run(i + 1, title))

  const insertGame = db.prepare(`INSERT INTO games (id, title, release_year, description, cover_hue, igdb_id,
    cooperative, max_players, game_modes, main_completion_hours, main_extra_hours, completionist_hours, playthroughs,
    platinum_difficulty, no_finish_achieve, player_count, total_hours, total_players, total_ratings, rating_score,
    players_last_week, finish_success_count, platinum_count, perfect_count, recent_adds, created_at)
    VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`)
  const insertGameGenre = db.prepare('INSERT INTO game_genres (game_id, genre_id) VALUES (?, ?)')
  const insertVariant = db.prepare(
    'INSERT INTO game_platform_infos (id, game_id, platform_id, game_id_on_platform) VALUES (?, ?, ?, ?)',
  )
  const insertAchievement = db.prepare(`INSERT INTO achievements (id, platform_info_id, title, title_en, description,
    grp, hidden, rarity_ps, rarity_xbox, is_platform_unique, flags) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`)

  const titles = makeTitles(rng, gameCount)
  const maxVariants = gameCount * 4
  const index: CatalogueIndex = {
    gameCount,
    firstVariant: new Int32Array(gameCount),
    variantCount: new Uint8Array(gameCount),
    variantPlatform: new Uint8Array(maxVariants),
    firstAchievement: new Int32Array(maxVariants),
    achievementCount: new Uint16Array(maxVariants),
    baseAchievementCount: new Uint16Array(maxVariants),
    gameTitle: (id) => titles[id - 1],
  }

  let variantId = 0
  let achievementId = 0
  for (let gameId = 1; gameId <= gameCount; gameId++) {
    const modes = rng.sample(W.GAME_MODES, rng.weighted([[1, 5], [2, 3], [3, 1]] as const))
    if (!modes.includes('Одиночная игра') && rng.chance(0.7)) modes.unshift('Одиночная игра')
    const cooperative = modes.includes('Кооператив') || rng.chance(0.1)
    const main = rng.int(3, 80)
    const popularity = rng.next()
    const playerCount = Math.floor(250_000 * Math.pow(popularity, 5)) + rng.int(0, 60)
    const totalPlayers = Math.floor(playerCount * (0.6 + 0.3 * rng.next()))
    const totalRatings = Math.floor(playerCount * 0.12 * rng.next())
    const average = 2 + 3 * rng.next()
    const finishers = Math.floor(totalPlayers * (0.1 + 0.4 * rng.next()))
    const platinum = Math.floor(finishers * (0.05 + 0.25 * rng.next()))
    const noFinishAchieve = rng.chance(0.15)

    insertGame.run(
      gameId,
      titles[gameId - 1],
      rng.int(1995, 2025),
      `${rng.pick(W.DESCRIPTION_OPENINGS)} ${rng.pick(W.DESCRIPTION_SETTINGS)}, ${rng.pick(W.DESCRIPTION_HOOKS)}`,
      rng.int(0, 359),
      100_000 + gameId * 7,
      cooperative ? 1 : 0,
      modes.includes('Мультиплеер') || modes.includes('MMO') ? rng.pick([4, 8, 16, 64, 100]) : cooperative ? rng.int(2, 4) : 1,
      JSON.stringify(modes),
      main,
      Math.round(main * (1.2 + rng.next())),
      Math.round(main * (2 + 2 * rng.next())),
      rng.int(1, 3),
      rng.int(1, 10),
      noFinishAchieve ? 1 : 0,
      playerCount,
      Math.floor(totalPlayers * main * (0.4 + 1.6 * rng.next())),
      totalPlayers,
      totalRatings,
      // Confidence-weighted score: a handful of ratings cannot outrank a well-rated classic.
      Math.round(average * Math.min(1, totalRatings / 500) * 1000) / 1000,
      Math.floor(playerCount * (0.01 + 0.09 * rng.next())),
      finishers,
      platinum,
      Math.floor(platinum * (0.3 + 0.6 * rng.next())),
      rng.longTail(400, 4),
      iso(nowMs - rng.int(0, 3 * 365) * DAY_MS),
    )
    for (const genre of rng.sample(W.GENRES, rng.int(1, 3))) insertGameGenre.run(gameId, W.GENRES.indexOf(genre) + 1)

    // Platforms: PC most often, consoles less; a PlayStation game may have a second regional entry.
    const platformIds: number[] = PLATFORMS.map((p) => p.id as number).filter((id) => rng.chance(id === 1 ? 0.75 : id === 2 ? 0.4 : 0.3))
    if (platformIds.length === 0) platformIds.push(rng.int(1, 3))
    const editions: number[] = []
    for (const pid of platformIds) {
      editions.push(pid)
      if (pid === 2 && rng.chance(0.08)) editions.push(pid)
    }

    // The achievement plan of the game, shared by its entries: base list, add-ons, unique extras.
    const baseCount = rng.int(4, 20)
    const dlcGroups = rng.chance(0.2) ? rng.sample(W.DLC_NAMES, rng.int(1, 2)) : []
    const dlcCounts = dlcGroups.map(() => rng.int(2, 5))
    const planned = baseCount + dlcCounts.reduce((a, b) => a + b, 0)
    const plan = Array.from({ length: planned }, (_, i) => {
      const verb = rng.pick(W.ACHIEVEMENT_VERBS)
      const object = rng.pick(W.ACHIEVEMENT_OBJECTS)
      const manner = rng.chance(0.35) ? rng.pick(W.ACHIEVEMENT_MANNERS) : null
      let flags = 0
      for (const flag of ACHIEVEMENT_FLAGS) {
        const odds = FLAG_ODDS[flag]
        if (odds && rng.chance(odds)) flags |= flagBit(flag)
      }
      return {
        ru: manner ? `${verb[0]} ${object[0]} ${manner[0]}` : `${verb[0]} ${object[0]}`,
        en: manner ? `${verb[1]} ${object[1]} ${manner[1]}` : `${verb[1]} ${object[1]}`,
        description: `Нужно ${verb[0].toLowerCase()} ${object[0]}${manner ? ` ${manner[0]}` : ''}.`,
        noRu: rng.chance(0.08),
        noEn: rng.chance(0.04),
        hidden: rng.chance(0.08),
        flags: i === baseCount - 1 && !noFinishAchieve ? flags | flagBit('story') | flagBit('finish_story') : flags,
        grade: rng.weighted([['bronze', 70], ['silver', 22], ['gold', 8]] as const),
      }
    })
    const uniqueExtra = editions.length > 1 && rng.chance(0.2) ? rng.pick(platformIds) : 0

    editions.forEach((pid, edition) => {
      variantId++
      const v = variantId - 1
      // 0 for the first entry on a platform, 1 for a second (regional) one.
      const sameBefore = editions.slice(0, edition).filter((x) => x === pid).length
      insertVariant.run(variantId, gameId, pid, storeId(rng, pid, gameId, sameBefore))
      index.variantPlatform[v] = pid
      index.firstAchievement[v] = achievementId + 1

      const isPs = pid === 2
      const isXbox = pid === 3
      let gamerscoreLeft = 1000
      const rows: { grp: string; item: (typeof plan)[number] | null; unique: boolean }[] = []
      for (let i = 0; i < baseCount; i++) rows.push({ grp: 'default', item: plan[i], unique: false })
      if (uniqueExtra === pid) rows.push({ grp: 'default', item: plan[0], unique: true })
      if (isPs && baseCount >= 10) rows.push({ grp: 'default', item: null, unique: false })
      const base = rows.length
      let offset = baseCount
      dlcGroups.forEach((name, g) => {
        for (let i = 0; i < dlcCounts[g]; i++) rows.push({ grp: name, item: plan[offset + i], unique: false })
        offset += dlcCounts[g]
      })

      rows.forEach((row, i) => {
        achievementId++
        const item = row.item
        let rarityXbox: number | null = null
        if (isXbox) {
          const share = i < base ? Math.max(5, Math.round(gamerscoreLeft / Math.max(1, base - i))) : 10 * rng.int(1, 4)
          rarityXbox = i === base - 1 ? Math.max(5, gamerscoreLeft) : Math.min(share, gamerscoreLeft)
          if (i < base) gamerscoreLeft = Math.max(0, gamerscoreLeft - rarityXbox)
        }
        if (item === null) {
          insertAchievement.run(achievementId, variantId, 'Платиновый трофей', 'Platinum Trophy',
            'Получить все остальные трофеи игры.', 'default', 0, 'platinum', null, 0, 0)
          return
        }
        const unique = row.unique
        insertAchievement.run(
          achievementId,
          variantId,
          item.noRu ? null : unique ? `${item.ru} (эксклюзив)` : item.ru,
          item.noEn && !item.noRu ? null : unique ? `${item.en} (exclusive)` : item.en,
          item.description,
          row.grp,
          item.hidden ? 1 : 0,
          isPs ? item.grade : null,
          rarityXbox,
          unique ? 1 : 0,
          item.flags,
        )
      })
      index.achievementCount[v] = rows.length
      index.baseAchievementCount[v] = base
    })
    index.firstVariant[gameId - 1] = variantId - editions.length + 1
    index.variantCount[gameId - 1] = editions.length
  }
  return index
}
