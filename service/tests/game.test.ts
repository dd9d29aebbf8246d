import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { ACHIEVEMENT_FLAGS } from '../src/db/flags.js'
import { AchievementListParts } from '../src/game/achievement-lists.js'
import { LibraryCache, LibraryRepository } from '../src/game/library.js'
import { coverSvg } from '../src/media/svg.js'
import { call, signIn, startTestService, type TestService } from './support/service.js'
import { inflateSync } from 'node:zlib'

let svc: TestService
let player: string
let library: any[]

beforeAll(async () => {
  svc = await startTestService()
  player = await signIn(svc.base, 'player')
  library = (await call(svc.base, '/api/account/user-games/', { token: player })).body
})
afterAll(() => svc.stop())

const get = (path: string, token?: string) => call(svc.base, path, { token })

describe('collections', () => {
  it.each([
    ['/api/groups-game-recent', null],
    ['/api/groups-game-popular', 'player_count'],
    ['/api/groups-game-most-played', 'total_hours'],
    ['/api/groups-game-rating', null],
  ])('%s answers 20 distinct items in its order', async (path, sortKey) => {
    const res = await get(path)
    expect(res.status).toBe(200)
    expect(res.body).toHaveLength(20)
    expect(new Set(res.body.map((g: any) => g.id)).size).toBe(20)
    for (const g of res.body) {
      expect(g).toMatchObject({ id: expect.any(Number), title: expect.any(String), image: `/media/covers/${g.id}.svg` })
      for (const key of ['player_count', 'total_hours', 'total_players', 'total_ratings']) expect(g[key]).toBeTypeOf('number')
    }
    if (sortKey) {
      const values = res.body.map((g: any) => g[sortKey])
      expect(values).toEqual([...values].sort((a: number, b: number) => b - a))
    }
  })

  it('gives the four collections different games', async () => {
    const lists = await Promise.all(
      ['recent', 'popular', 'most-played', 'rating'].map(async (k) => (await get(`/api/groups-game-${k}`)).body.map((g: any) => g.id).join()),
    )
    expect(new Set(lists).size).toBe(4)
  })
})

describe('catalogue search', () => {
  it('finds titles containing the query, ignoring case', async () => {
    const upper = (await get('/api/groups-game-search?query=HARBOR')).body
    const lower = (await get('/api/groups-game-search?query=%20harbor%20')).body
    expect(upper.length).toBeGreaterThan(0)
    expect(upper).toEqual(lower)
    for (const g of upper) expect(g.title.toLowerCase()).toContain('harbor')
  })

  it.each([
    ['one character', 'a'],
    ['LIKE wildcards', '%%'],
    ['GLOB wildcards', '**'],
    ['an unmatched bracket', '[['],
    ['no match', 'qqqzzz'],
  ])('answers an empty list for %s', async (_name, q) => {
    const res = await get(`/api/groups-game-search?query=${encodeURIComponent(q)}`)
    expect(res.status).toBe(200)
    expect(res.body).toEqual([])
  })
})

describe('global search', () => {
  it('finds achievements by Russian text in any letter case, once per game', async () => {
    const a = (await get('/api/game/search/?query=%D0%9F%D0%9E%D0%91%D0%95%D0%94')).body.results // ПОБЕД
    const b = (await get('/api/game/search/?query=%D0%BF%D0%BE%D0%B1%D0%B5%D0%B4')).body.results // побед
    expect(a).toEqual(b)
    const achievements = a.filter((h: any) => h.type === 'achievement')
    expect(achievements.length).toBeGreaterThan(0)
    const keys = achievements.map((h: any) => `${h.game_title}|${h.title}`)
    expect(new Set(keys).size).toBe(keys.length)
    for (const h of achievements) {
      expect(h.title.toLowerCase()).toContain('побед')
      expect(h.url).toMatch(new RegExp(`^/games/\\d+/achivements/view/${h.id}$`))
      expect(h.image).toBe(`/media/achievements/${h.id}.png`)
    }
  })

  it('finds games with their page as url, and nothing for a short query', async () => {
    const games = (await get('/api/game/search/?query=harbor', player)).body.results.filter((h: any) => h.type === 'game')
    expect(games.length).toBeGreaterThan(0)
    for (const g of games) expect(g.url).toBe(`/games/${g.id}`)
    expect((await get('/api/game/search/?query=h')).body.results).toEqual([])
  })
})

describe('search index', () => {
  it.each([
    ['two Latin letters', 'Ha', 'ha'],
    ['two Cyrillic letters', 'ПО', 'по'],
    ['a phrase with a space', 'OF THE', 'of the'],
  ])('finds the same hits for %s in any case, each containing the query', async (_name, upper, lower) => {
    const a = (await get(`/api/game/search/?query=${encodeURIComponent(upper)}`)).body.results
    const b = (await get(`/api/game/search/?query=${encodeURIComponent(lower)}`)).body.results
    expect(a.length).toBeGreaterThan(0)
    expect(a).toEqual(b)
    const names = svc.app.db.prepare('SELECT title, title_en FROM achievements WHERE id = ?')
    for (const h of a) {
      // An achievement is found by its Russian or its English name and shown by the first it has.
      const texts = h.type === 'game' ? [h.title] : Object.values(names.get(h.id) as object)
      expect(texts.some((t) => typeof t === 'string' && t.toLowerCase().includes(lower)), JSON.stringify(h)).toBe(true)
    }
  })

  it('agrees with a plain scan of the titles, most played first', async () => {
    const found = (await get('/api/groups-game-search?query=ar')).body.map((g: any) => g.id)
    const scanned = (
      svc.app.db
        .prepare("SELECT id FROM games WHERE lower(title) LIKE '%ar%' ORDER BY player_count DESC, id LIMIT 20")
        .all() as { id: number }[]
    ).map((r) => r.id)
    expect(found).toEqual(scanned)
    expect(found).toHaveLength(20)
  })

  it('follows a renamed game at once', async () => {
    svc.app.db.prepare("UPDATE games SET title = 'Зеркальный Квазар' WHERE id = 77").run()
    const hits = (await get('/api/groups-game-search?query=%D0%BA%D0%B2%D0%B0%D0%B7%D0%B0%D1%80')).body // квазар
    expect(hits.map((g: any) => g.id)).toEqual([77])
  })
})

describe('game page calls', () => {
  it('answers 404 "Игра не найдена." for an unknown game on every public call', async () => {
    for (const path of ['', '/header/', '/achievements/', '/achievements/stats/']) {
      const res = await get(`/api/game/public/999999${path}`)
      expect(res.status).toBe(404)
      expect(res.body.detail).toBe('Игра не найдена.')
    }
  })

  it('gives the public record and a header that agrees with the achievement lists', async () => {
    const game = (await get('/api/game/public/42')).body
    expect(game).toMatchObject({ id: 42, title: expect.any(String), image: '/media/covers/42.svg', big_image: '/media/heroes/42.svg' })
    const header = (await get('/api/game/public/42/header/')).body
    expect(header.genres.length).toBeGreaterThan(0)
    expect(header.hero_image.full).toBe('/media/heroes/42.svg')
    const groups = (await get('/api/game/public/42/achievements/')).body
    const expected = Object.fromEntries(
      groups.map((g: any) => [g.platform_title, Math.max(...g.game_platform_infos.map((v: any) => v.achievements.length))]),
    )
    expect(header.platform_achievements).toEqual(expected)
    // What the game's about page reads: the same counts, the reference terms and the play facts.
    expect(game.platform_achievements).toEqual(expected)
    expect(game.themes.length).toBeGreaterThan(0)
    expect(game.developers.length).toBeGreaterThan(0)
    for (const term of [...game.themes, ...game.developers]) expect(term).toEqual({ id: expect.any(Number), title: expect.any(String) })
    expect(game).toMatchObject({
      main_completion_hours: expect.any(Number),
      completionist_hours: expect.any(Number),
      players_last_week: header.players_last_week,
      finish_success_count: header.finish_success_count,
    })
    const steam = game.platforms.filter((p: { platform: string }) => p.platform === 'Steam')
    expect(game.links).toEqual(
      steam.map((p: { game_id_on_platform: string }) => ({ title: 'Страница в Steam', url: `https://store.steampowered.com/app/${p.game_id_on_platform}/` })),
    )
  })

  it('shows no personal state to anonymous visitors', async () => {
    const groups = (await get(`/api/game/public/${library[0].game_id}/achievements/`)).body
    for (const g of groups) {
      expect(g.has_user_progress).toBe(false)
      for (const v of g.game_platform_infos) {
        expect(v.is_user_owned).toBe(false)
        expect(v.achievements.every((a: any) => a.achieved === false && a.achieved_time === null)).toBe(true)
      }
    }
  })

  it("shows the signed-in player's owned entries and unlocks", async () => {
    const entry = library.find((e) => e.current_status === 'Финишировал' && e.perfect_status)
    expect(entry).toBeDefined()
    const groups = (await get(`/api/game/public/${entry.game_id}/achievements/`, player)).body
    const owned = groups.flatMap((g: any) => g.game_platform_infos).filter((v: any) => v.is_user_owned)
    expect(owned.map((v: any) => v.platform_info_id).sort()).toEqual(entry.platform_info.map((p: any) => p.platform_info_id).sort())
    // A perfect game has every achievement of its owned entries unlocked.
    for (const v of owned) {
      expect(v.achievements.length).toBeGreaterThan(0)
      for (const a of v.achievements) {
        expect(a.achieved).toBe(true)
        expect(Date.parse(a.achieved_time)).not.toBeNaN()
      }
    }
    // The list names only the flags an achievement has, and leaves out the summary of an
    // achievement nobody discussed (readers take both as unset).
    const all = owned.flatMap((v: any) => v.achievements)
    for (const a of all) {
      for (const [flag, value] of Object.entries(a.achievement_details)) {
        expect(ACHIEVEMENT_FLAGS).toContain(flag)
        expect(value).toBe(true)
      }
    }
    expect(all.some((a: any) => Object.keys(a.achievement_details).length > 0)).toBe(true)
    expect(all[0].comment_summary).toBeUndefined()
  })

  it('gives achievement statistics as four integers', async () => {
    const stats = (await get('/api/game/public/42/achievements/stats/')).body
    expect(Object.keys(stats).sort()).toEqual(['friends_with_platinum', 'perfect_count', 'platinum_count', 'total_players'])
    for (const v of Object.values(stats)) expect(Number.isInteger(v)).toBe(true)
    expect(stats.perfect_count).toBeLessThanOrEqual(stats.platinum_count)
  })
})

describe('library entries', () => {
  it('gives the library entry of a game in the library, its cover relative like every image', async () => {
    const entry = library[3]
    const res = await get(`/api/game/account/user-game/${entry.game_id}/`, player)
    expect(res.status).toBe(200)
    expect(res.body).toEqual(entry)
    expect(res.body.image).toBe(`/media/covers/${entry.game_id}.svg`)
    expect(res.body.platform_info.length).toBeGreaterThan(0)
    expect(Object.keys(res.body.game_configs).sort()).toEqual(
      ['game_dlc', 'game_favorite', 'game_finish', 'game_hidden', 'game_platinum', 'rating', 'want_to_play'].sort(),
    )
  })

  it('answers 404 with an error for a game outside the library', async () => {
    const owned = new Set(library.map((e) => e.game_id))
    const outside = [...Array(500).keys()].map((i) => i + 1).find((id) => !owned.has(id))!
    const res = await get(`/api/game/account/user-game/${outside}/`, player)
    expect(res.status).toBe(404)
    expect(res.body.error).toBeTruthy()
  })

  it('holds about 150 games for the player and 10,000 for the collector', async () => {
    expect(library.length).toBeGreaterThanOrEqual(140)
    expect(library.length).toBeLessThanOrEqual(160)
    const collector = svc.app.db.prepare("SELECT COUNT(*) AS n FROM user_games ug JOIN users u ON u.id = ug.user_id WHERE u.nickname = 'collector'").get() as { n: number }
    expect(collector.n).toBe(10_000)
  })
})

describe('library answers', () => {
  it('serves the same library compressed as each caller asks', async () => {
    const plain = JSON.stringify(library)
    for (const encoding of ['br', 'gzip', 'identity']) {
      const res = await fetch(`${svc.base}/api/account/user-games/`, {
        headers: { Authorization: `Bearer ${player}`, 'Accept-Encoding': encoding },
      })
      expect(res.headers.get('content-encoding') ?? 'identity').toBe(encoding)
      expect(res.headers.get('vary')).toMatch(/Accept-Encoding/)
      expect(await res.text()).toBe(plain) // fetch decodes
    }
  })

  it("shows a change to the user's entries on the next request", async () => {
    const entry = library[5]
    svc.app.db.prepare('UPDATE user_games SET total_hours = 4321.5 WHERE id = ?').run(entry.id)
    svc.app.db.prepare('DELETE FROM user_game_platforms WHERE user_game_id = ?').run(library[6].id)
    const after = (await get('/api/account/user-games/', player)).body
    expect(after.find((e: any) => e.id === entry.id).total_hours).toBe(4321.5)
    expect(after.find((e: any) => e.id === library[6].id).platform_info).toEqual([])
    expect(after.filter((e: any) => e.id !== entry.id && e.id !== library[6].id)).toEqual(
      library.filter((e) => e.id !== entry.id && e.id !== library[6].id),
    )
  })
})

describe('library cache', () => {
  it('keeps serialised libraries up to its byte limit, dropping the least recently used', () => {
    const repo = new LibraryRepository(svc.app.db)
    const roomy = new LibraryCache(repo)
    expect(roomy.of(1)).toBe(roomy.of(1))

    const oneLibrary = roomy.of(1).size
    const tight = new LibraryCache(repo, oneLibrary + 10)
    const first = tight.of(1)
    tight.of(2) // pushes the player's library out
    const again = tight.of(1)
    expect(again).not.toBe(first)
    expect(again.json.equals(first.json)).toBe(true)
  })
})

describe('achievement list cache', () => {
  const GAME = 42
  const steamEntry = () => svc.app.db.prepare('SELECT MIN(id) FROM game_platform_infos WHERE game_id = ?').pluck().get(GAME) as number
  const titles = async () =>
    new Map(
      ((await get(`/api/game/public/${GAME}/achievements/`)).body as any[])
        .flatMap((g) => g.game_platform_infos)
        .flatMap((v: any) => v.achievements)
        .map((a: any) => [a.id, a.title]),
    )

  it('follows every change to the rows it was made from', async () => {
    const db = svc.app.db
    const before = await titles()
    const [firstId] = before.keys()
    db.prepare('UPDATE achievements SET title = ? WHERE id = ?').run('Переименовано', firstId)
    expect((await titles()).get(firstId)).toBe('Переименовано')

    const added = Number(
      db.prepare("INSERT INTO achievements (platform_info_id, title, description) VALUES (?, 'Новое', 'Только что')").run(steamEntry()).lastInsertRowid,
    )
    expect((await titles()).get(added)).toBe('Новое')

    db.prepare('DELETE FROM achievements WHERE id = ?').run(added)
    const after = await titles()
    expect(after.has(added)).toBe(false)
    expect(after.size).toBe(before.size)
  })

  it("serves one player's unlocks to nobody else", async () => {
    const entry = library.find((e) => e.current_status === 'Финишировал' && e.perfect_status)
    const achieved = (groups: any[]) => groups.flatMap((g) => g.game_platform_infos).flatMap((v: any) => v.achievements).filter((a: any) => a.achieved)
    expect(achieved((await get(`/api/game/public/${entry.game_id}/achievements/`, player)).body).length).toBeGreaterThan(0)
    expect(achieved((await get(`/api/game/public/${entry.game_id}/achievements/`)).body)).toEqual([])
  })

  it('keeps lists up to its size limit, dropping the least recently used', () => {
    const roomy = new AchievementListParts(svc.app.db)
    expect(roomy.of(GAME)).toBe(roomy.of(GAME))
    const oneGame = [...roomy.of(GAME).values()].reduce((n, e) => n + e.open.reduce((sum, part) => sum + part.length, 0), 0)
    const tight = new AchievementListParts(svc.app.db, oneGame + 10)
    const first = tight.of(GAME)
    tight.of(GAME + 1)
    const again = tight.of(GAME)
    expect(again).not.toBe(first)
    expect(again).toEqual(first)
  })
})

/** The pixels of an unfiltered eight-bit RGBA PNG, as the service writes them. */
function decodeRgba(png: Buffer): Uint8Array {
  const data: Buffer[] = []
  for (let at = 8; at < png.length; ) {
    const length = png.readUInt32BE(at)
    if (png.toString('latin1', at + 4, at + 8) === 'IDAT') data.push(png.subarray(at + 8, at + 8 + length))
    at += length + 12
  }
  const rows = inflateSync(Buffer.concat(data))
  const width = png.readUInt32BE(16)
  const out = new Uint8Array(width * png.readUInt32BE(20) * 4)
  for (let y = 0; y * (width * 4 + 1) < rows.length; y++) {
    expect(rows[y * (width * 4 + 1)]).toBe(0)
    out.set(rows.subarray(y * (width * 4 + 1) + 1, (y + 1) * (width * 4 + 1)), y * width * 4)
  }
  return out
}

describe('generated pictures', () => {
  it.each([
    ['/media/covers/42.svg'],
    ['/media/heroes/42.svg'],
    ['/media/avatars/1.svg'],
  ])('%s is an SVG', async (path) => {
    const res = await fetch(svc.base + path)
    expect(res.status).toBe(200)
    expect(res.headers.get('content-type')).toMatch(/^image\/svg\+xml/)
    expect(await res.text()).toMatch(/^<svg xmlns="http:\/\/www.w3.org\/2000\/svg"/)
  })

  it('/media/achievements/7.png is a 64-pixel PNG with see-through corners', async () => {
    const res = await fetch(svc.base + '/media/achievements/7.png')
    expect(res.status).toBe(200)
    expect(res.headers.get('content-type')).toBe('image/png')
    const png = Buffer.from(await res.arrayBuffer())
    expect(png.subarray(0, 8)).toEqual(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]))
    expect([png.readUInt32BE(16), png.readUInt32BE(20), png[24], png[25]]).toEqual([64, 64, 8, 6])
    const pixels = decodeRgba(png)
    const alpha = (x: number, y: number) => pixels[(y * 64 + x) * 4 + 3]
    expect([alpha(0, 0), alpha(63, 63), alpha(32, 32)]).toEqual([0, 0, 255])
    // Every PNG ends with the same empty chunk, its checksum included.
    expect(png.subarray(-12)).toEqual(Buffer.from([0, 0, 0, 0, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82]))
  })

  it.each(['/media/covers/999999.svg', '/media/covers/42.png', '/media/covers/..svg', '/media/achievements/7.svg', '/media/achievements/999999999.png'])('%s is not found', async (path) => {
    expect((await fetch(svc.base + path)).status).toBe(404)
  })

  it('writes a title into a cover as text, never as markup', () => {
    const svg = coverSvg({ id: 1, title: 'A <script>alert(1)</script> & "B"', hue: 10, year: 2020 })
    expect(svg).not.toContain('<script>')
    expect(svg).toContain('&#60;script&#62;')
    expect(svg).toContain('&#38;')
  })
})
