// Demo reference data and review state: taxonomy terms of every kind linked to the catalogue's
// games, and each game's place in staff review with the outside sources' results.
import type { Database } from 'better-sqlite3'
import { Rng } from '../db/seed/rng.js'
import * as W from '../db/seed/words.js'

type Pair = readonly [rus: string, en: string]

const GENRE_EN = [
  'Action', 'Adventure', 'Role-playing', 'Strategy', 'Shooter', 'Puzzle', 'Platformer', 'Racing', 'Simulator', 'Sport',
  'Fighting', 'Horror', 'Stealth', 'Survival', 'Sandbox', 'Roguelike', 'Metroidvania', 'Tactics', 'Visual novel', 'Rhythm',
]
const SUBGENRES: readonly (readonly [parent: number, rus: string, en: string])[] = [
  [0, 'Слэшер', 'Hack and slash'], [0, 'Битэмап', "Beat 'em up"], [2, 'Японская ролевая', 'JRPG'], [2, 'Action RPG', 'Action RPG'],
  [3, 'Стратегия в реальном времени', 'Real-time strategy'], [3, 'Пошаговая стратегия', 'Turn-based strategy'],
  [4, 'Шутер от первого лица', 'First-person shooter'], [4, 'Аркадный шутер', "Shoot 'em up"], [11, 'Хоррор на выживание', 'Survival horror'],
  [15, 'Рогалит', 'Roguelite'],
]
const COMMUNITY_GENRES: Pair[] = [['Соулслайк', 'Soulslike'], ['Уютная игра', 'Cozy game'], ['Иммерсив-сим', 'Immersive sim'], ['Бумер-шутер', 'Boomer shooter']]
const THEMES: Pair[] = [
  ['Фэнтези', 'Fantasy'], ['Научная фантастика', 'Science fiction'], ['Постапокалипсис', 'Post-apocalyptic'], ['Киберпанк', 'Cyberpunk'],
  ['Исторический', 'Historical'], ['Военный', 'Warfare'], ['Детектив', 'Mystery'], ['Комедия', 'Comedy'], ['Драма', 'Drama'],
  ['Открытый мир', 'Open world'], ['Песочница', 'Sandbox'], ['Выживание', 'Survival'], ['Стимпанк', 'Steampunk'], ['Космос', 'Space'],
  ['Мистика', 'Supernatural'], ['Романтика', 'Romance'], ['Образовательный', 'Educational'], ['Для детей', 'Kids'],
]
const COMMUNITY_THEMES: Pair[] = [['Лавкрафтовский ужас', 'Lovecraftian'], ['Дизельпанк', 'Dieselpunk'], ['Славянское фэнтези', 'Slavic fantasy']]
const PERSPECTIVES: Pair[] = [
  ['От первого лица', 'First person'], ['От третьего лица', 'Third person'], ['Вид сверху', 'Bird view / Isometric'],
  ['Вид сбоку', 'Side view'], ['Текстовая', 'Text'], ['Виртуальная реальность', 'Virtual Reality'], ['Аудиальная', 'Auditory'],
]
const STYLES: Pair[] = [
  ['Пиксель-арт', 'Pixel art'], ['Реализм', 'Realistic'], ['Сел-шейдинг', 'Cel shading'], ['Low poly', 'Low poly'],
  ['Рисованная', 'Hand-drawn'], ['Воксельная', 'Voxel'], ['Аниме', 'Anime'], ['Нуар', 'Noir'], ['Минимализм', 'Minimalist'],
]
const COMMUNITY_STYLES: Pair[] = [['PS1-эстетика', 'PS1 aesthetic'], ['Акварель', 'Watercolor']]
const KEYWORD_HEADS: Pair[] = [
  ['дракон', 'dragon'], ['меч', 'sword'], ['магия', 'magic'], ['робот', 'robot'], ['зомби', 'zombie'], ['корабль', 'ship'],
  ['замок', 'castle'], ['лес', 'forest'], ['город', 'city'], ['пустыня', 'desert'], ['остров', 'island'], ['подземелье', 'dungeon'],
  ['крафт', 'crafting'], ['лут', 'loot'], ['босс', 'boss'], ['время', 'time'], ['память', 'memory'], ['призрак', 'ghost'],
  ['вампир', 'vampire'], ['пират', 'pirate'], ['ниндзя', 'ninja'], ['самурай', 'samurai'], ['рыцарь', 'knight'], ['ведьма', 'witch'],
]
const KEYWORD_TAILS: Pair[] = [
  ['', ''], ['древний', 'ancient'], ['последний', 'last'], ['тёмный', 'dark'], ['механический', 'mechanical'], ['летающий', 'flying'],
  ['проклятый', 'cursed'], ['ледяной', 'frozen'], ['огненный', 'fiery'], ['говорящий', 'talking'], ['гигантский', 'giant'],
  ['бесконечный', 'endless'], ['потерянный', 'lost'], ['тайный', 'secret'],
]
const STUDIO_PARTS = ['Iron', 'Blue', 'Red', 'Silent', 'Bright', 'Wild', 'Nordic', 'Golden', 'Pixel', 'Night', 'Lunar', 'Solar', 'Hollow', 'Crimson', 'Swift']
const STUDIO_NOUNS = ['Forge', 'Owl', 'Fox', 'Harbor', 'Works', 'Studio', 'Games', 'Interactive', 'Labs', 'Bear', 'Tower', 'Moon', 'Garden', 'Anvil']
const ENGINES = [
  'Unreal Engine 4', 'Unreal Engine 5', 'Unity', 'Godot', 'RE Engine', 'Frostbite', 'CryEngine', 'Source', 'Source 2', 'id Tech 7',
  'Decima', 'Creation Engine', 'REDengine', 'GameMaker', "Ren'Py", 'RPG Maker', 'Anvil', 'Snowdrop', 'Luminous Engine', 'Fox Engine',
  'MT Framework', 'Havok Vision', 'Defold', 'Cocos2d', 'Bevy',
]

interface Term {
  rus: string | null
  en: string
  parent?: number
  image?: string
  community?: boolean
  confirmed?: boolean
}

export function seedAdmin(db: Database, seed: number): void {
  // Every game in the catalogue, also those other demo data added beside the generated ones.
  const gameIds = db.prepare('SELECT id FROM games ORDER BY id').pluck().all() as number[]
  const rng = new Rng(seed, 'admin')
  const insertTerm = db.prepare(`INSERT INTO taxonomy_terms (kind, title_rus, title_en, parent_id, image, is_community, is_confirmed, search_key)
    VALUES (?, ?, ?, ?, ?, ?, ?, ?)`)
  const insertLink = db.prepare('INSERT OR IGNORE INTO taxonomy_games (term_id, game_id) VALUES (?, ?)')

  const add = (kind: string, terms: Term[]): number[] =>
    terms.map((t) =>
      Number(
        insertTerm.run(
          kind,
          t.rus,
          t.en,
          t.parent ?? null,
          t.image ?? null,
          t.community ? 1 : 0,
          t.confirmed === false ? 0 : 1,
          `${t.rus ?? ''} ${t.en}`.toLowerCase(),
        ).lastInsertRowid,
      ),
    )
  // Community tags: some confirmed by staff already, the rest still waiting.
  const community = (pairs: Pair[]): Term[] => pairs.map(([rus, en], i) => ({ rus, en, community: true, confirmed: i % 2 === 0 }))

  // The catalogue's own genres keep their order, so a game's genres link to the same titles here.
  const genres = add('genres', W.GENRES.map((rus, i) => ({ rus, en: GENRE_EN[i] })))
  const subgenres = add('genres', SUBGENRES.map(([parent, rus, en]) => ({ rus, en, parent: genres[parent] })))
  add('genres', community(COMMUNITY_GENRES))
  const themes = add('themes', [...THEMES.map(([rus, en]) => ({ rus, en })), ...community(COMMUNITY_THEMES)])
  const perspectives = add('perspectives', PERSPECTIVES.map(([rus, en]) => ({ rus, en })))
  const styles = add('visual-styles', [...STYLES.map(([rus, en]) => ({ rus, en })), ...community(COMMUNITY_STYLES)])
  const keywordTerms: Term[] = []
  for (const [headRus, headEn] of KEYWORD_HEADS) {
    for (const [tailRus, tailEn] of KEYWORD_TAILS) {
      // Some keywords came from IGDB without a Russian title yet.
      const rus = rng.chance(0.1) ? null : tailRus ? `${tailRus} ${headRus}` : headRus
      keywordTerms.push({ rus, en: tailEn ? `${tailEn} ${headEn}` : headEn })
    }
  }
  const keywords = add('keywords', keywordTerms)
  const franchises = add('franchises', rng.sample(W.TITLE_NOUNS, Math.min(40, W.TITLE_NOUNS.length)).map((noun) => ({ rus: null, en: noun })))
  const series = add(
    'game-series',
    Array.from({ length: 60 }, (_, i) => ({ rus: null, en: `${W.TITLE_ADJECTIVES[i % W.TITLE_ADJECTIVES.length]} ${W.TITLE_NOUNS[(i * 7) % W.TITLE_NOUNS.length]} Saga` })),
  )
  const engines = add('engines', ENGINES.map((en, i) => ({ rus: null, en, image: i % 3 === 2 ? undefined : `/media/covers/${i + 1}.svg` })))
  const studioNames = new Set<string>()
  for (const a of STUDIO_PARTS) for (const b of STUDIO_NOUNS) studioNames.add(`${a} ${b}`)
  const developers = add(
    'developers',
    [...studioNames].map((en, i) => ({ rus: null, en, image: i % 4 === 0 ? `/media/avatars/${(i % 50) + 1}.svg` : undefined })),
  )

  const gameGenres = db.prepare('SELECT genre_id FROM game_genres WHERE game_id = ?').pluck()
  const link = (ids: number[], gameId: number, count: number) => {
    for (const termId of rng.sample(ids, count)) insertLink.run(termId, gameId)
  }
  for (const gameId of gameIds) {
    for (const genreId of gameGenres.all(gameId) as number[]) insertLink.run(genres[genreId - 1], gameId)
    if (rng.chance(0.15)) link(subgenres, gameId, 1)
    link(themes, gameId, rng.int(1, 2))
    link(perspectives, gameId, 1)
    link(styles, gameId, 1)
    link(keywords, gameId, rng.int(2, 5))
    if (rng.chance(0.25)) link(franchises, gameId, 1)
    if (rng.chance(0.15)) link(series, gameId, 1)
    if (rng.chance(0.6)) link(engines, gameId, 1)
    link(developers, gameId, rng.int(1, 2))
  }
  seedReviews(db, rng, new Rng(seed, 'scrape-fields'), gameIds)
}

function sourceResult(rng: Rng, source: string, fields: () => Record<string, unknown>): string | null {
  if (rng.chance(0.12)) return null
  const error = rng.chance(0.18) ? `${source}: игра не найдена` : null
  return JSON.stringify({ error, passed: error === null && rng.chance(0.75), ...fields() })
}

// What each scrape read off its source's page, drawn from a stream of its own so that the results'
// states stay as they were before these fields were kept.
function scrapedFields(rng: Rng, gameId: number) {
  const hours = rng.int(4, 120)
  const platform = rng.pick(['PS4', 'PS5', 'PS4, PS5', 'PS Vita', 'PS3'])
  const corrected = () => (rng.chance(0.3) ? `${rng.pick(W.TITLE_ADJECTIVES)} ${rng.pick(W.TITLE_NOUNS)}` : null)
  return {
    hltb: { hltb_title: corrected(), gameplay_main: hours, gameplay_main_extra: Math.round(hours * 1.6), gameplay_completionist: Math.round(hours * 2.4) },
    stratege: {
      modified_title: corrected(),
      platform,
      difficulty: `${rng.int(1, 10)}/10`,
      completion_hours: `${hours}-${hours + rng.int(5, 30)}`,
      playthroughs: rng.int(1, 3),
      used_link: `https://www.stratege.ru/games/${gameId}/trophies`,
    },
    psnprofiles: { modified_title: corrected(), platform, difficulty: `${rng.int(1, 10)}/10`, completion_hours: `${hours}-${hours + rng.int(5, 40)}`, playthroughs: rng.int(1, 3) },
    trueachievements: { modified_title: corrected() },
  }
}

function seedReviews(db: Database, rng: Rng, fieldRng: Rng, gameIds: number[]): void {
  const insert = db.prepare(`INSERT INTO game_reviews (game_id, confirmed, passed, playthrough_description, stratege,
    trueachievements, psnprofiles, hltb) VALUES (?, ?, ?, ?, ?, ?, ?, ?)`)
  for (const gameId of gameIds) {
    const scraped = scrapedFields(fieldRng, gameId)
    const confirmed = rng.chance(0.12)
    const passed = confirmed || rng.chance(0.25)
    insert.run(
      gameId,
      confirmed ? 1 : 0,
      passed ? 1 : 0,
      passed ? 'Одного прохождения хватает, пропускаемые отмечены в гайде.' : '',
      sourceResult(rng, 'Stratege', () => ({
        ...scraped.stratege,
        completion_hours_description: `Около ${rng.int(5, 90)} часов на платину.`,
        difficulty_description: `Сложность платины ${rng.int(1, 10)}/10.`,
        missable_trophies_description: rng.chance(0.4) ? 'Есть пропускаемые трофеи, следите за главами.' : 'Пропускаемых трофеев нет.',
        playthroughs_description: `Нужно прохождений: ${rng.int(1, 3)}.`,
      })),
      sourceResult(rng, 'TrueAchievements', () => scraped.trueachievements),
      sourceResult(rng, 'PSNProfiles', () => ({ ...scraped.psnprofiles, guide_link: rng.chance(0.5) ? `https://psnprofiles.com/guide/${gameId}` : null })),
      sourceResult(rng, 'HowLongToBeat', () => scraped.hltb),
    )
  }
}
