// The admin root's reference lists and game editor, as staff use them.
import { describe, expect, it } from 'vitest'
import { useAdminService } from './support/admin.js'
import { call } from './support/service.js'

const admin = useAdminService()
const { get, post } = admin
const one = <T>(sql: string, ...args: unknown[]) => admin.svc.app.db.prepare(sql).get(...args) as T

describe('admin access', () => {
  it.each([
    ['no token', undefined, 401],
    ['a player', 'player', 403],
    ['staff', 'staff', 200],
  ])('%s: GET genres/ answers %i', async (_name, who, status) => {
    const token = who === 'player' ? admin.player : who === 'staff' ? admin.staff : undefined
    const res = await call(admin.svc.base, '/api/admin/genres/', { token })
    expect(res.status).toBe(status)
  })
})

describe('taxonomy lists', () => {
  it.each([
    ['genres/', ['title_rus', 'title_en', 'parent_title']],
    ['franchises/', ['title']],
    ['game-series/', ['title']],
    ['engines/', ['name', 'image']],
    ['developers/', ['name', 'image']],
  ])('%s rows carry their own title fields and a games count', async (path, fields) => {
    const res = await get(`${path}?page=1&page_size=20&_=1`)
    expect(res.status).toBe(200)
    expect(res.body.count).toBeGreaterThan(0)
    for (const field of [...fields, 'id', 'games_count', 'is_community', 'is_confirmed']) expect(res.body.results[0]).toHaveProperty(field)
  })

  it('searches any case of Cyrillic, pages and counts games', async () => {
    const res = await get('genres/?search=%D0%AD%D0%9A%D0%A8') // "ЭКШ"
    expect(res.body.results.map((r: { title_rus: string }) => r.title_rus)).toEqual(['Экшен'])
    const linked = one<{ n: number }>(
      "SELECT COUNT(*) AS n FROM game_genres gg JOIN genres g ON g.id = gg.genre_id WHERE g.title = 'Экшен'",
    ).n
    expect(res.body.results[0].games_count).toBe(linked)

    const page2 = await get('keywords/?page=2&page_size=50')
    const page1 = await get('keywords/?page=1&page_size=50')
    expect(page2.body.count).toBe(page1.body.count)
    expect(page2.body.results[0].id).toBeGreaterThan(page1.body.results.at(-1).id)
    expect((await get('keywords/?page_size=5000')).body.results).toHaveLength(200)
  })

  it('shows a subgenre under its parent, and filters community tags waiting for confirmation', async () => {
    const sub = await get(`genres/?search=${encodeURIComponent('jrpg')}`)
    expect(sub.body.results[0]).toMatchObject({ title_en: 'JRPG', parent_title: 'Ролевая игра' })

    const waiting = await get('genres/?is_community=true&is_confirmed=false')
    expect(waiting.body.count).toBeGreaterThan(0)
    for (const row of waiting.body.results) expect(row).toMatchObject({ is_community: true, is_confirmed: false })
    const community = await get('genres/?is_community=true&is_confirmed=')
    expect(community.body.count).toBeGreaterThan(waiting.body.count)
  })

  it('treats the pattern characters of a search as text', async () => {
    expect((await get('keywords/?search=%25')).body.count).toBe(0)
    expect((await get('keywords/?search=_')).body.count).toBe(0)
  })
})

describe('game-platform links', () => {
  it('finds a link by its id on the platform and filters by platform', async () => {
    const link = one<{ game_id: number; game_id_on_platform: string }>(
      'SELECT game_id, game_id_on_platform FROM game_platform_infos WHERE platform_id = 2 ORDER BY id LIMIT 1',
    )
    const res = await get(`game-platforms/?search=${encodeURIComponent(link.game_id_on_platform.toLowerCase())}`)
    expect(res.body.results).toEqual([
      expect.objectContaining({ game_id: link.game_id, platform_title: 'PlayStation', game_id_on_platform: link.game_id_on_platform, is_default: true }),
    ])
    const xbox = await get('game-platforms/?platform=Xbox&page_size=20')
    expect(new Set(xbox.body.results.map((r: { platform_title: string }) => r.platform_title))).toEqual(new Set(['Xbox']))
    const regional = one<{ id: number } | undefined>(
      `SELECT i.id FROM game_platform_infos i WHERE EXISTS (SELECT 1 FROM game_platform_infos e
         WHERE e.game_id = i.game_id AND e.platform_id = i.platform_id AND e.id < i.id) LIMIT 1`,
    )
    if (regional) {
      const page = Math.floor((regional.id - 1) / 200) + 1
      const rows = (await get(`game-platforms/?page=${page}&page_size=200`)).body.results
      expect(rows.find((r: { id: number }) => r.id === regional.id).is_default).toBe(false)
    }
  })
})

describe('ecosystem wait lists', () => {
  it('sums each project and filters entries by project and kind of visitor', async () => {
    const db = admin.svc.app.db
    db.prepare('DELETE FROM ecosystem_waits').run()
    const player = one<{ id: number }>("SELECT id FROM users WHERE nickname = 'player'").id
    const insert = db.prepare('INSERT INTO ecosystem_waits (project_slug, user_id, cookie_id, created_at) VALUES (?, ?, ?, ?)')
    insert.run('arena', player, null, '2026-01-02T10:00:00.000Z')
    insert.run('arena', null, 'cookie-aaaaaaaaaaaaaaaa', '2026-01-03T10:00:00.000Z')
    insert.run('radio', null, 'cookie-bbbbbbbbbbbbbbbb', '2026-01-01T10:00:00.000Z')

    const summary = await get('ecosystem/waits-summary/?_=5')
    expect(summary.body.slugs.find((s: { project_slug: string }) => s.project_slug === 'arena')).toEqual({ project_slug: 'arena', total: 2, users: 1, anon: 1 })
    expect(summary.body.slugs.find((s: { project_slug: string }) => s.project_slug === 'wiki')).toMatchObject({ total: 0 })

    const cases: [string, string[]][] = [
      ['', ['arena', 'arena', 'radio']],
      ['slug=arena', ['arena', 'arena']],
      ['slug=arena&only_users=true', ['arena']],
      ['only_anon=true', ['arena', 'radio']],
    ]
    for (const [query, slugs] of cases) {
      const res = await get(`ecosystem/waits/?${query}`)
      expect(res.body.results.map((r: { project_slug: string }) => r.project_slug), query).toEqual(slugs)
      expect(res.body.count).toBe(slugs.length)
    }
    const signedIn = (await get('ecosystem/waits/?only_users=true')).body.results[0]
    expect(signedIn).toMatchObject({ user_id: player, user_nickname: 'player', cookie_id: null })
  })
})

describe('game editor', () => {
  const gameOf = async (gameId: number) => {
    const res = await get(`games/?search=${gameId}&page_size=200`)
    return res.body.results.find((g: { id: number }) => g.id === gameId)
  }

  it('finds a game by title, id, IGDB id or platform id, with its review record', async () => {
    const game = one<{ id: number; title: string; igdb_id: number }>('SELECT id, title, igdb_id FROM games WHERE id = 7')
    const store = one<{ game_id_on_platform: string }>('SELECT game_id_on_platform FROM game_platform_infos WHERE game_id = 7 LIMIT 1')
    for (const term of [game.title.slice(1, 8).toUpperCase(), String(game.igdb_id), store.game_id_on_platform]) {
      const res = await get(`games/?search=${encodeURIComponent(term)}&page_size=200`)
      expect(res.body.results.map((g: { id: number }) => g.id), term).toContain(7)
    }
    const record = await gameOf(7)
    expect(record).toMatchObject({ id: 7, title: game.title, igdb_id: game.igdb_id, image: '/media/covers/7.svg' })
    expect(record.gameplay_info[0]).toHaveProperty('confirmed')
    expect(record.platforms.length).toBeGreaterThan(0)
  })

  it('saves the facts, corrects the look-ups and confirms the game', async () => {
    const before = await gameOf(11)
    const facts = await post('edit-info/', {
      GameId: 11,
      gameInfoCompletionist: 77,
      gameInfoPlaythroughs: 2,
      gameInfoPlatinumDifficulty: null,
      gameInfoMainCompletionHours: 20,
      gameInfoMainExtraHours: 30,
      gameInfoPlaythroughDescription: 'Два прохождения',
    })
    expect(facts.body).toEqual({ success: true })
    const parse = await post('edit-parse/', { scrapGameId: 11, scrapSTRA: '/games/abc', scrapTRUA: '', scrapHLTB: 'Game 11', scrapPSNP: null })
    expect(parse.body).toEqual({ success: true })
    expect((await post('confirm-game/', { GameId: 11 })).body).toEqual({ success: true })

    const after = await gameOf(11)
    expect(after.gameplay_info[0]).toMatchObject({
      confirmed: true,
      passed: true,
      completionist_hours: 77,
      playthroughs: 2,
      platinum_difficulty: before.gameplay_info[0].platinum_difficulty,
      playthrough_description: 'Два прохождения',
    })
    expect(after.stratege_details[0].modified_title).toBe('/games/abc')
    expect(after.trueachieves_details[0].modified_title).toBeNull()
    expect(after.hltb_details.hltb_title).toBe('Game 11')
  })

  it('checks an IGDB id with the simulated look-up and refuses an id bound to another game', async () => {
    const bound = one<{ igdb_id: number; title: string }>('SELECT igdb_id, title FROM games WHERE id = 3')
    const known = await post('igdb-check/', { igdbId: String(bound.igdb_id), gameId: 5 })
    expect(known.body).toMatchObject({ success: true, data: { game_name: bound.title } })
    const made = await post('igdb-check/', { igdbId: '41', gameId: 5 })
    expect(made.body).toMatchObject({ success: true, data: { game_name: expect.any(String), onlinecoop: expect.any(Boolean) } })
    for (const typed of ['26', 'abc', '0']) {
      const res = await post('igdb-check/', { igdbId: typed, gameId: 5 })
      expect(res.body, typed).toMatchObject({ success: false, error: expect.any(String) })
    }

    const taken = await post('save-game/', { igdb_id: bound.igdb_id, title: 'X', max_players: 2, cooperative: true, game_id: 5 }, 'PATCH')
    expect(taken.status).toBe(409)
    expect(taken.body.error).toContain(bound.title)
    const saved = await post('save-game/', { igdb_id: 41, title: 'Новое имя', max_players: 4, cooperative: true, game_id: 5 }, 'PATCH')
    expect(saved.body).toEqual({ success: true })
    expect(await gameOf(5)).toMatchObject({ title: 'Новое имя', igdb_id: 41, max_players: 4, cooperative: true })
  })

  it('deletes a game once', async () => {
    expect((await post('delete-game/', { game_id: 12 })).body).toEqual({ success: true })
    expect(one('SELECT id FROM games WHERE id = 12')).toBeUndefined()
    const again = await post('delete-game/', { game_id: 12 })
    expect(again.status).toBe(404)
    expect(again.body.success).toBe(false)
  })
})

describe('achievements in the editor', () => {
  // A game whose achievement exists on two store entries, so the combined id names two records.
  const shared = () =>
    one<{ game_id: number }>(
      `SELECT i.game_id FROM game_platform_infos i GROUP BY i.game_id HAVING COUNT(*) >= 2 ORDER BY i.game_id LIMIT 1`,
    ).game_id

  it('joins one achievement across platforms and marks it in every group', async () => {
    const gameId = shared()
    const groups = (await post('game-achievements/', { game_id: gameId })).body
    expect(groups.length).toBeGreaterThanOrEqual(2)
    const combined = (await post('game-combined-achievements/', { game_id: gameId })).body
    const records = groups.flatMap((g: { achievements: unknown[] }) => g.achievements)
    expect(new Set(records.map((r: { achievement: number }) => r.achievement)).size).toBe(combined.length)
    const multi = combined.find((c: { game_platform_achievements: unknown[] }) => c.game_platform_achievements.length >= 2)
    expect(multi).toBeDefined()
    expect(records.filter((r: { achievement: number }) => r.achievement === multi.id).length).toBe(multi.game_platform_achievements.length)
    expect(Object.keys(multi.gameplay_achieves_info[0])).toContain('difficuly_depends')
  })

  it('applies an edit to the kind of id it names', async () => {
    const gameId = shared()
    const combined = (await post('game-combined-achievements/', { game_id: gameId })).body
    const multi = combined.find((c: { game_platform_achievements: unknown[] }) => c.game_platform_achievements.length >= 2)
    const flagsOf = async () =>
      (await post('game-achievements/', { game_id: gameId })).body
        .flatMap((g: { achievements: { id: number; achievement: number; achievement_details: { gameplay_achieves_info: Record<string, boolean>[]; group: string } }[] }) => g.achievements)
        .filter((r: { achievement: number }) => r.achievement === multi.id)

    // The combined id is also the number of one platform record: "platform" edits that record only.
    const onlyOne = await post('edit-achieve/', { achievement_id: multi.id, achievement_kind: 'platform', buggy: true, difficuly_depends: true })
    expect(onlyOne.body).toEqual({ success: true })
    let records = await flagsOf()
    expect(records.filter((r: { achievement_details: { gameplay_achieves_info: Record<string, boolean>[] } }) => r.achievement_details.gameplay_achieves_info[0].buggy)).toHaveLength(1)
    expect(records.find((r: { id: number }) => r.id === multi.id).achievement_details.gameplay_achieves_info[0].difficuly_depends).toBe(true)

    const all = await post('edit-achieve/', { achievement_id: multi.id, achievement_kind: 'combined', grind: true, group: 'Дополнение' })
    expect(all.body).toEqual({ success: true })
    records = await flagsOf()
    for (const r of records) {
      expect(r.achievement_details.gameplay_achieves_info[0]).toMatchObject({ grind: true, buggy: false })
      expect(r.achievement_details.group).toBe('Дополнение')
    }

    const missing = await post('edit-achieve/', { achievement_id: 999_999_999, achievement_kind: 'combined', grind: true })
    expect(missing.status).toBe(404)
    expect(missing.body.error).toBe('Достижение не найдено.')
    const noKind = await post('edit-achieve/', { achievement_id: multi.id, grind: true })
    expect(noKind.status).toBe(400)
  })
})
