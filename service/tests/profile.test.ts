import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { call, signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService
let fresh: string
let player: string

beforeAll(async () => {
  svc = await startTestService()
  fresh = await signIn(svc.base, 'new')
  player = await signIn(svc.base, 'player')
})
afterAll(() => svc.stop())

const patch = (token: string, path: string, body?: unknown) => call(svc.base, `/api/account/${path}`, { method: 'PATCH', token, body })
const user = async (token: string) => (await call(svc.base, '/api/account/user/', { token })).body

describe('Steam linking against the simulated platform', () => {
  it.each([
    ['a well-formed id the demo data never named', '76561198999999999', 200, /^\/media\/platform-avatars\/steam\/76561198999999999\.svg$/],
    ['an id one digit short', '7656119899999999', 404, null],
    ['an id with letters', '7656119800000000a', 404, null],
    ['an id another user linked', '__player__', 404, null],
    ['a free demo account', '76561198000000001', 200, /^\/media\/avatars\//],
  ])('looks up %s', async (_name, steamId, status, avatar) => {
    const id = steamId === '__player__' ? (await user(player)).steam_id : steamId
    const res = await call(svc.base, `/api/get_steam_avatar/${id}/`)
    expect(res.status).toBe(status)
    if (avatar) expect(res.body.avatar_url).toMatch(avatar)
  })

  it('makes up the same open profile for the same id every time, with a picture of its own, and links it', async () => {
    const id = '76561198123456789'
    const first = await call(svc.base, `/api/get_steam_avatar/${id}/`)
    expect(first.body).toEqual({ avatar_url: expect.any(String), persona_name: expect.stringMatching(/^[A-Za-z]+\d+$/), level: expect.any(Number) })
    expect((await call(svc.base, `/api/get_steam_avatar/${id}/`)).body).toEqual(first.body)
    expect((await call(svc.base, '/api/get_steam_avatar/76561198123456788/')).body.persona_name).not.toBe(first.body.persona_name)
    const picture = await fetch(`${svc.base}${first.body.avatar_url}`)
    expect([picture.status, picture.headers.get('content-type')]).toEqual([200, 'image/svg+xml; charset=utf-8'])

    const token = await signIn(svc.base, 'new')
    expect((await patch(token, 'confirm_steam_id/', { steam_id: id })).body).toEqual({ success: true })
    expect((await patch(token, 'check-steam-privacy/', { steam_id: id })).body).toEqual({ success: true })
    const linked = await user(token)
    expect(linked).toMatchObject({ steam_id: id, steam_img: first.body.avatar_url, steam_error: '' })
    expect(linked.user_configs.steam_level).toBe(first.body.level)
    // Linked once, the made-up account is taken like any other.
    expect((await call(svc.base, `/api/get_steam_avatar/${id}/`)).status).toBe(404)
    expect((await patch(await signIn(svc.base, 'new'), 'confirm_steam_id/', { steam_id: id })).body.success).toBe(false)
  })

  it.each([
    ['an id no platform hands out', '/media/platform-avatars/steam/123.svg'],
    ['another platform', '/media/platform-avatars/nintendo/76561198123456789.svg'],
    ['not a picture', '/media/platform-avatars/steam/76561198123456789.png'],
  ])('draws no picture for %s', async (_name, path) => {
    expect((await fetch(`${svc.base}${path}`)).status).toBe(404)
  })

  it('links an open profile, stores only the mark of the key, and deletes it', async () => {
    expect(await patch(fresh, 'confirm_steam_id/', { steam_id: '76561198000000001' })).toMatchObject({ status: 200, body: { success: true } })
    expect((await patch(fresh, 'check-steam-privacy/', { steam_id: '76561198000000001' })).body).toEqual({ success: true })
    expect((await patch(fresh, 'confirm_steam_key/', { steam_key: 'not a key' })).body).toMatchObject({ success: false, error: expect.any(String) })
    const key = 'ABCDEF0123456789abcdef0123456789'
    expect((await patch(fresh, 'confirm_steam_key/', { steam_key: key })).body).toEqual({ success: true })
    const linked = await user(fresh)
    expect(linked).toMatchObject({ steam_id: '76561198000000001', steam_error: '' })
    expect(linked.steam_key).not.toBe('')
    expect(JSON.stringify(linked)).not.toContain(key)
    // A linked id cannot be swapped for another from the client.
    expect((await patch(fresh, 'confirm_steam_id/', { steam_id: '76561198000000002' })).body.success).toBe(false)
    expect((await patch(fresh, 'delete_steam_key/')).body).toEqual({ success: true })
    expect((await user(fresh)).steam_key).toBe('')
  })

  it('records a private profile as an access problem until the re-check passes', async () => {
    const other = await signIn(svc.base, 'new')
    await patch(other, 'confirm_steam_id/', { steam_id: '76561198000000002' })
    expect((await patch(other, 'check-steam-privacy/', { steam_id: '76561198000000002' })).body).toEqual({ success: false })
    expect((await user(other)).steam_error).not.toBe('')
    svc.app.db.prepare("UPDATE platform_accounts SET is_private = 0 WHERE account_id = '76561198000000002'").run()
    expect((await patch(other, 'check-steam-privacy/', { steam_id: '76561198000000002' })).body).toEqual({ success: true })
    expect((await user(other)).steam_error).toBe('')
  })
})

describe('code-proven platforms', () => {
  it.each([
    ['xbox', 'DemoGamer', 'verify_xbox_otp', 'xbox_otp', 'xbox_id', true],
    ['xbox', 'SilentGamer', 'verify_xbox_otp', 'xbox_otp', 'xbox_id', false],
    ['xbox', 'silentgamer', 'verify_xbox_otp', 'xbox_otp', 'xbox_id', false],
    ['xbox', 'Night Owl 42', 'verify_xbox_otp', 'xbox_otp', 'xbox_id', true],
    ['psn', 'demo_psn', 'verify_psn_otp', 'psn_otp', 'ps_id', true],
    ['psn', 'Kestrel-77_x', 'verify_psn_otp', 'psn_otp', 'ps_id', true],
  ])('%s %s: look-up hands out a code; verify links only when the code is in the profile', async (kind, id, verify, codeField, idField, links) => {
    const token = await signIn(svc.base, 'new')
    const lookup = await call(svc.base, `/api/account/${kind}/${encodeURIComponent(id)}/`, { token })
    expect(lookup.status).toBe(200)
    expect(lookup.body[codeField]).toMatch(/^\d{6}$/)
    const res = await patch(token, `${verify}/${encodeURIComponent(id)}/`, { online_id: id })
    expect(res.body).toEqual({ success: links })
    expect((await user(token))[idField]).toBe(links ? id : '')
  })

  it('verifying without a look-up first links nothing', async () => {
    const token = await signIn(svc.base, 'new')
    expect((await patch(token, 'verify_psn_otp/demo_psn/', { online_id: 'demo_psn' })).body).toEqual({ success: false })
  })

  it('a PlayStation profile without an avatar answers an empty list of avatars', async () => {
    const token = await signIn(svc.base, 'new')
    expect((await call(svc.base, '/api/account/psn/demo_psn_noavatar/', { token })).body.profile.avatars).toEqual([])
  })

  it.each([
    ['xbox', 'nobody_here'],
    ['xbox', '4ever'],
    ['xbox', 'Far Too Long Gamertag'],
    ['psn', 'ab'],
    ['psn', '_underscore'],
  ])('a %s id the platform would never hand out (%s) is not found', async (kind, id) => {
    expect((await call(svc.base, `/api/account/${kind}/${encodeURIComponent(id)}/`, { token: fresh })).status).toBe(404)
  })

  it('a private PlayStation profile of the demo data stays private', async () => {
    const token = await signIn(svc.base, 'new')
    await call(svc.base, '/api/account/psn/demo_psn_private/', { token })
    expect((await patch(token, 'verify_psn_otp/demo_psn_private/', { online_id: 'demo_psn_private' })).body).toEqual({ success: true })
    expect((await patch(token, 'check-psn-privacy/', { ps_id: 'demo_psn_private' })).body).toEqual({ success: false })
  })
})

describe('referrals and history', () => {
  it('lists the users the player invited', async () => {
    const list = (await patch(player, 'my-referals/')).body
    expect(list.map((r: any) => r.nickname).sort()).toEqual(['m1ke', 'nightowl', 'sasha_k'])
    expect(list[0]).toMatchObject({ is_activated: expect.any(Boolean), has_account: true, current_subscription: expect.any(String) })
  })

  it('pages the own history; the short one holds only finishes and completions', async () => {
    const short = (await call(svc.base, '/api/account/my-game-history/?page=1&is_advanced=false', { token: player })).body
    const full = (await call(svc.base, '/api/account/my-game-history/?page=1&is_advanced=true', { token: player })).body
    expect(new Set(short.results.map((e: any) => e.event_type))).toEqual(new Set(['game_finished', 'platinum_earned']))
    expect(full.total_pages).toBeGreaterThan(short.total_pages - 1)
    expect(full.results.some((e: any) => e.event_type === 'game_started')).toBe(true)
    const page2 = (await call(svc.base, '/api/account/my-game-history/?page=2&is_advanced=true', { token: player })).body
    expect(page2.page).toBe(2)
    expect(page2.results[0]).not.toEqual(full.results[0])
    const dates = [...full.results, ...page2.results].map((e: any) => e.event_date)
    expect(dates).toEqual([...dates].sort().reverse())
  })
})

describe('public gamer page', () => {
  it('answers the record with tops, recent games and their notes, without signing in', async () => {
    const res = await call(svc.base, '/api/gamers/player')
    expect(res.status).toBe(200)
    expect(res.body.data).toMatchObject({ nickname: 'player', is_public: true, subscription: expect.any(String) })
    expect(res.body.data.recent_games.length).toBeGreaterThan(0)
    for (const g of [...res.body.data.top_rated_games, ...res.body.data.recent_games]) {
      expect(g).toMatchObject({ plus_notes: expect.any(Array), minus_notes: expect.any(Array), image: expect.any(String) })
    }
  })

  it('a hidden page gives its header only, and no history', async () => {
    const res = await call(svc.base, '/api/gamers/dark_mage')
    expect(res.body.data.is_public).toBe(false)
    expect(res.body.data).not.toHaveProperty('games_played')
    expect(res.body.data).not.toHaveProperty('recent_games')
    expect((await call(svc.base, '/api/gamer/dark_mage/my-game-history/?is_advanced=true')).body).toEqual({ results: [] })
  })

  it.each([
    ['/api/gamers/no_such_gamer', 404],
    ['/api/gamer/no_such_gamer/my-game-history/', 404],
    ['/api/gamer/player/my-game-history/?is_advanced=maybe', 400],
  ])('%s answers %i', async (path, status) => {
    expect((await call(svc.base, path)).status).toBe(status)
  })
})
