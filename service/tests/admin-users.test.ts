// Staff's reads of the players and of what they do together.
import { describe, expect, it } from 'vitest'
import { LONG_CHAT } from '../src/admin/users-seed.js'
import { PaymentRepository } from '../src/payments/repository.js'
import { useAdminService } from './support/admin.js'
import { signIn } from './support/service.js'

const admin = useAdminService()
const { get } = admin
const idOf = (nickname: string) => (admin.svc.app.db.prepare('SELECT id FROM users WHERE nickname = ?').get(nickname) as { id: number }).id

describe('access', () => {
  it.each(['users/', 'users/1/', 'friendships/', 'achievement-comments/', 'chat/threads/', 'achievements-list/'])('a player is refused %s', async (path) => {
    expect((await get(path, admin.player)).status).toBe(403)
  })
})

describe('users list', () => {
  type Row = { nickname: string; platforms: string[]; is_active: boolean; is_admin: boolean; has_subscription: boolean }
  it.each([
    ['platform=xbox', (r: Row) => r.platforms.includes('xbox')],
    ['platform=steam', (r: Row) => r.platforms.includes('steam')],
    ['is_active=false', (r: Row) => !r.is_active],
    ['is_admin=true', (r: Row) => r.is_admin],
    ['with_subscription=true', (r: Row) => r.has_subscription],
  ])('%s keeps only matching rows', async (filter, holds) => {
    const all = (await get('users/?page_size=200')).body.results as Row[]
    const res = await get(`users/?${filter}&page_size=200`)
    expect(res.body.count).toBe(all.filter(holds).length)
    expect(res.body.count).toBeGreaterThan(0)
    expect((res.body.results as Row[]).every(holds)).toBe(true)
  })

  it('finds a player by nickname, phone or id, and the last sign-in follows a new token', async () => {
    const id = idOf('player')
    const phone = (admin.svc.app.db.prepare('SELECT phone_number FROM account_facts WHERE user_id = ?').pluck().get(id) as string).slice(-5)
    for (const term of ['PLAY', encodeURIComponent(phone), String(id)]) {
      const found = (await get(`users/?search=${term}`)).body.results as { id: number }[]
      expect(found.map((r) => r.id)).toContain(id)
    }
    const row = ((await get(`users/?search=${id}`)).body.results as { id: number; last_login_at: string }[]).find((r) => r.id === id)!
    expect(Date.now() - Date.parse(row.last_login_at)).toBeLessThan(60_000)
  })
})

describe('one user', () => {
  it('tells whether a Steam key is stored, never the key, and counts referrals', async () => {
    const res = await get(`users/${idOf('player')}/?_=1`)
    expect(res.status).toBe(200)
    expect(typeof res.body.steam_key).toBe('boolean')
    expect(res.body.referrals_count).toBeGreaterThan(0)
    expect(res.body.configs).toMatchObject({ vantor_level: expect.any(Number), games_played: expect.any(Number) })
    expect(res.body.games_count).toBe((await get(`users/${idOf('player')}/games/?page_size=50`)).body.count)
  })

  it('gives a new account no levels and empty reads', async () => {
    await signIn(admin.svc.base, 'new')
    const id = admin.svc.app.db.prepare('SELECT MAX(id) FROM users').pluck().get() as number
    const [record, games, timeline, money] = await Promise.all(
      [`users/${id}/`, `users/${id}/games/`, `users/${id}/timeline/`, `users/${id}/payments/`].map((p) => get(p)),
    )
    expect(record.body.configs).toBeNull()
    expect(games.body).toEqual({ count: 0, results: [] })
    expect(timeline.body).toEqual({ statuses: [], notes: [] })
    expect(money.body).toEqual({ subscriptions: [], payments: [] })
  })

  it('keeps the timeline to the last 50 of each kind, newest first', async () => {
    const { statuses } = (await get(`users/${idOf('player')}/timeline/`)).body as { statuses: { timestamp: string }[] }
    expect(statuses).toHaveLength(50)
    expect(statuses.map((s) => s.timestamp)).toEqual([...statuses.map((s) => s.timestamp)].sort().reverse())
  })

  it('shows a paid plan as a subscription beside its payment', async () => {
    const id = idOf('sasha_k')
    const payments = new PaymentRepository(admin.svc.app.db)
    payments.start('pay-t1', id, 1, 197, Date.now())
    payments.settle('pay-t1', 'paid', Date.now())
    const { body } = await get(`users/${id}/payments/`)
    expect(body.payments).toContainEqual(expect.objectContaining({ payment_id: 'pay-t1', status: 'confirmed', amount: 197 }))
    expect(body.payments[0]).not.toHaveProperty('user_nickname')
    expect(body.subscriptions[0]).toMatchObject({ subscription_price: 197, is_active: true })
  })
})

describe('moderation lists', () => {
  it('lists each relation with its state and filters by it', async () => {
    const all = (await get('friendships/?page_size=100')).body.results as { status: string }[]
    expect(new Set(all.map((r) => r.status))).toEqual(new Set(['ACCEPTED', 'PENDING', 'REJECTED', 'BLOCKED']))
    const rejected = await get('friendships/?status=REJECTED')
    expect(rejected.body.count).toBeGreaterThan(0)
    const blocked = await get('friendships/?status=BLOCKED&search=player')
    expect(blocked.body.count).toBe(2)
  })

  it('filters comments by achievement, author and link', async () => {
    const c = admin.svc.app.db.prepare('SELECT achievement_id, user_id FROM achievement_comments WHERE link_url IS NOT NULL LIMIT 1').get() as { achievement_id: number; user_id: number }
    const res = await get(`achievement-comments/?achievement_id=${c.achievement_id}&author_id=${c.user_id}&with_link=true`)
    expect(res.body.count).toBeGreaterThan(0)
    for (const row of res.body.results) expect(row).toMatchObject({ author_id: c.user_id, link_url: expect.stringMatching(/^https:/) })
  })

  it('pages a long chat newest first', async () => {
    const thread = ((await get(`chat/threads/?type=GROUP&search=${encodeURIComponent(LONG_CHAT.name)}`)).body.results as { id: number; messages_count: number }[])[0]
    expect(thread.messages_count).toBe(LONG_CHAT.messages)
    const first = (await get(`chat/threads/${thread.id}/messages/?page=1&page_size=50`)).body
    const second = (await get(`chat/threads/${thread.id}/messages/?page=2&page_size=50`)).body
    expect([first.count, first.results.length, second.results.length]).toEqual([51, 50, 1])
    expect(first.results[0].id).toBeGreaterThan(first.results[49].id)
    expect(second.results[0].message_type).toBe('SYSTEM')
  })

  it.each([
    ['missing_group=true', (a: { group: string | null }) => a.group === null],
    ['unconfirmed=true', (a: { flags: { confirmed: boolean } | null }) => a.flags === null || !a.flags.confirmed],
  ])('achievements with %s', async (filter, holds) => {
    const res = await get(`achievements-list/?${filter}&page_size=100`)
    expect(res.body.count).toBeGreaterThan(0)
    expect(res.body.results.every(holds)).toBe(true)
  })

  it('searches achievements by title and by id', async () => {
    const a = admin.svc.app.db.prepare("SELECT id, title FROM achievements WHERE title IS NOT NULL AND length(title) > 8 LIMIT 1").get() as { id: number; title: string }
    const byTitle = await get(`achievements-list/?search=${encodeURIComponent(a.title.slice(0, 8))}&page_size=200`)
    expect(byTitle.body.results.map((r: { id: number }) => r.id)).toContain(a.id)
    expect((await get(`achievements-list/?search=${a.id}`)).body.results.map((r: { id: number }) => r.id)).toContain(a.id)
  })
})
