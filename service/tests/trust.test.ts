// Smaller holes a hostile caller found: bodies that exhaust the body check, posts from other
// sites, a data folder others can read, money in the wrong unit, hidden games read by others
// and notifications a request loop piles up.
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest'
import { issueToken } from '../src/auth/tokens.js'
import { DB_FILE } from '../src/db/open.js'
import { call, signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService
let player: string

beforeAll(async () => {
  svc = await startTestService()
  player = await signIn(svc.base, 'player')
})
afterAll(() => svc?.stop())

const idOf = (nickname: string) => svc.app.db.prepare('SELECT id FROM users WHERE nickname = ?').pluck().get(nickname) as number
const tokenOf = (nickname: string) => issueToken(svc.app.db, idOf(nickname), Date.now())

describe('deeply nested JSON', () => {
  const bodies: [string, string][] = [
    ['arrays, 4,000 levels', `${'['.repeat(4000)}${']'.repeat(4000)}`],
    ['objects, 4,000 levels', `${'{"a":'.repeat(4000)}1${'}'.repeat(4000)}`],
  ]
  const routes: [string, string, boolean][] = [
    ['POST', '/api/auth/sso/callback/', false],
    ['POST', '/api/ecosystem/waits/arena/', false],
    ['PATCH', '/api/account/user/', true],
  ]
  it.each(bodies)('%s is refused with 400 on public and signed-in routes', async (_name, body) => {
    for (const [method, route, signedIn] of routes) {
      const res = await call(svc.base, route, { method, body, token: signedIn ? player : undefined })
      expect(res.status, `${method} ${route}`).toBe(400)
    }
  })
})

describe('posts from other sites', () => {
  const waiting = async () => (await call(svc.base, '/api/ecosystem/waits/')).body.radio.count as number

  it('refuses a change posted with a foreign or opaque Origin, and takes it from the client origins and from programs', async () => {
    const before = await waiting()
    for (const origin of ['https://evil.example', 'null', 'http://127.0.0.1:9999']) {
      const res = await call(svc.base, '/api/ecosystem/waits/radio/', { method: 'POST', headers: { Origin: origin } })
      expect(res.status, origin).toBe(403)
    }
    expect(await waiting()).toBe(before)
    expect((await call(svc.base, '/api/ecosystem/waits/radio/', { method: 'POST', headers: { Origin: 'http://127.0.0.1:8766' } })).status).toBe(200)
    expect((await call(svc.base, '/api/ecosystem/waits/radio/', { method: 'POST' })).status).toBe(200)
    expect(await waiting()).toBe(before + 2)
  })

  it("lets the payment form post from its own page only", async () => {
    const buyer = await signIn(svc.base, 'new')
    const userId = (await call(svc.base, '/api/account/user/', { token: buyer })).body.user_id
    const started = await call(svc.base, '/api/account/initiate-payment/', { method: 'POST', token: buyer, body: { user_id: userId, subscription_id: 3 } })
    const post = (origin: string) =>
      fetch(started.body.PaymentURL, {
        method: 'POST',
        headers: { 'Content-Type': 'application/x-www-form-urlencoded', Origin: origin },
        body: 'outcome=paid',
      })
    expect((await post('https://evil.example')).status).toBe(403)
    expect((await post(svc.base)).status).toBe(200)
  })
})

describe('the data folder', () => {
  it('is closed to everyone but its owner, also when it was there before with open modes', async () => {
    const dataDir = mkdtempSync(path.join(tmpdir(), 'vantor-modes-'))
    mkdirSync(dataDir, { recursive: true })
    chmodSync(dataDir, 0o755)
    copyFileSync(inject('templateDb'), path.join(dataDir, DB_FILE))
    chmodSync(path.join(dataDir, DB_FILE), 0o644)
    const own = await startTestService({ dataDir })
    try {
      expect(statSync(dataDir).mode & 0o777).toBe(0o700)
      for (const file of [DB_FILE, `${DB_FILE}-wal`, `${DB_FILE}-shm`]) {
        expect(statSync(path.join(dataDir, file)).mode & 0o777, file).toBe(0o600)
      }
    } finally {
      await own.stop()
      rmSync(dataDir, { recursive: true, force: true })
    }
  })
})

describe('what other users can read', () => {
  it("leaves the games a gamer hid out of their public play history, and keeps them in the gamer's own", async () => {
    const owner = idOf('nightowl')
    const title = svc.app.db
      .prepare('SELECT g.title FROM play_events e JOIN games g ON g.id = e.game_id WHERE e.user_id = ? ORDER BY e.event_date DESC LIMIT 1')
      .pluck()
      .get(owner) as string
    svc.app.db
      .prepare('UPDATE user_games SET game_hidden = 1 WHERE user_id = ? AND game_id IN (SELECT id FROM games WHERE title = ?)')
      .run(owner, title)
    const titles = (body: { results: { game_title: string }[] }) => body.results.map((e) => e.game_title)

    const seen = await call(svc.base, '/api/gamer/nightowl/my-game-history/?is_advanced=true', { token: player })
    expect(seen.status).toBe(200)
    expect(titles(seen.body)).not.toContain(title)
    const own = await call(svc.base, '/api/account/my-game-history/?is_advanced=true', { token: tokenOf('nightowl') })
    expect(titles(own.body)).toContain(title)
  })

  it("counts a referral's spending in roubles", async () => {
    const code = svc.app.db.prepare("SELECT referral_code FROM users WHERE nickname = 'player'").pluck().get() as string
    const invited = await signIn(svc.base, 'new', { ref: code })
    const me = (await call(svc.base, '/api/account/user/', { token: invited })).body
    const started = await call(svc.base, '/api/account/initiate-payment/', { method: 'POST', token: invited, body: { user_id: me.user_id, subscription_id: 1 } })
    await fetch(started.body.PaymentURL, { method: 'POST', headers: { 'Content-Type': 'application/x-www-form-urlencoded' }, body: 'outcome=paid' })

    const referrals = (await call(svc.base, '/api/account/my-referals/', { method: 'PATCH', token: player })).body as { nickname: string; total_spent: number }[]
    expect(referrals.find((r) => r.nickname === me.nickname)?.total_spent).toBe(197)
  })
})

describe('friend request notifications', () => {
  it('keep one waiting notice per pair however often a request is sent and refused', async () => {
    const sender = await signIn(svc.base, 'new')
    const senderId = (await call(svc.base, '/api/account/user/', { token: sender })).body.user_id
    const recipient = tokenOf('sasha_k')
    for (let round = 0; round < 5; round++) {
      const sent = await call(svc.base, '/api/chat/friends/send/', { method: 'POST', token: sender, body: { to_user_id: idOf('sasha_k') } })
      expect(sent.status).toBe(201)
      expect((await call(svc.base, `/api/chat/friends/reject/${sent.body.id}/`, { method: 'PATCH', token: recipient })).status).toBe(200)
    }
    const notices = svc.app.db
      .prepare("SELECT COUNT(*) FROM notifications WHERE user_id = ? AND type_code = 'friend_request_new' AND is_read = 0 AND json_extract(data, '$.from_user_id') = ?")
      .pluck()
      .get(idOf('sasha_k'), senderId)
    expect(notices).toBe(1)
  })
})
