// Staff's operations pages: sources, jobs, integrations, money lists and the test notification sender.
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { describe, expect, inject, it } from 'vitest'
import { proxyPreview } from '../src/admin/ops.js'
import { DB_FILE } from '../src/db/open.js'
import { startService } from '../src/server.js'
import { useAdminService } from './support/admin.js'
import { call, signIn } from './support/service.js'

const admin = useAdminService()
const { get, post } = admin
const db = () => admin.svc.app.db

it('lets only staff read the operations pages', async () => {
  expect((await get('overview/', admin.player)).status).toBe(403)
  expect((await get('overview/')).status).toBe(200)
})

describe('parsing sources', () => {
  it('counts every game once per source, and each list filter finds as many as the summary says', async () => {
    const summary = (await get('parse-status/?_=1')).body
    const games = db().prepare('SELECT COUNT(*) FROM games').pluck().get()
    expect(summary.totals.games_total).toBe(games)
    expect(summary.sources.map((s: { name: string }) => s.name).sort()).toEqual(['hltb', 'psnprofiles', 'stratege', 'trueachievements'])
    for (const s of summary.sources) {
      expect(s.passed + s.error + s.pending).toBe(s.total)
      for (const flt of ['passed', 'error', 'pending'] as const) {
        const list = (await get(`parse/${s.name}/?flt=${flt}&page_size=20`)).body
        expect(list.count, `${s.name} ${flt}`).toBe(s[flt])
        const shown = list.results.map((r: { passed: boolean; error: string | null }) => (r.passed ? 'passed' : r.error ? 'error' : 'pending'))
        expect(new Set(shown)).toEqual(new Set(list.results.length ? [flt] : []))
      }
    }
  })

  it('gives each source its own columns and refuses a source it does not know', async () => {
    const stratege = (await get('parse/stratege/?page_size=5')).body.results[0]
    for (const field of ['game_id', 'game_title', 'modified_title', 'platform', 'difficulty', 'completion_hours', 'playthroughs', 'used_link']) {
      expect(stratege).toHaveProperty(field)
    }
    expect((await get('parse/steam/')).status).toBe(400)
  })
})

describe('integrations', () => {
  it('says whether a secret is set and never sends its value', async () => {
    const answer = await get('tokens-status/')
    expect(answer.body.steam.configured).toBe(true)
    expect(answer.body.deepl.configured).toBe(false)
    const text = JSON.stringify(answer.body)
    const secrets = db().prepare("SELECT value FROM service_settings WHERE name LIKE '%KEY%' OR name LIKE '%SECRET%' OR name LIKE '%TOKEN' OR name = 'OUTBOUND_PROXY'").pluck().all() as string[]
    expect(secrets.length).toBeGreaterThan(3)
    for (const secret of secrets) expect(text).not.toContain(secret)
    expect(answer.body.outbound_proxy.value_preview).toBe('http://***@proxy.vantor.example:3128')
  })

  it.each([
    ['http://relay:s3cr3t@proxy.example:3128', 'http://***@proxy.example:3128'],
    ['socks5://only-user@10.0.0.1:1080', 'socks5://***@10.0.0.1:1080'],
    ['user:pass@proxy.example:8080', '***@proxy.example:8080'],
    ['http://proxy.example:3128', 'http://proxy.example:3128'],
    ['http://a:b@very-long-proxy-host-name.somewhere.example.org:3128', 'http://***@very-long-proxy-host-name.som…'],
  ])('previews %s as %s', (address, preview) => {
    expect(proxyPreview(address)).toBe(preview)
  })

  it('reports the proxy as not configured once its address is gone', async () => {
    expect((await get('proxy-status/')).body).toEqual({ configured: true, error: null, status: 'up' })
    const saved = db().prepare("SELECT value FROM service_settings WHERE name = 'OUTBOUND_PROXY'").pluck().get()
    db().prepare("DELETE FROM service_settings WHERE name = 'OUTBOUND_PROXY'").run()
    try {
      expect((await get('proxy-status/')).body.configured).toBe(false)
    } finally {
      db().prepare("INSERT INTO service_settings (name, value) VALUES ('OUTBOUND_PROXY', ?)").run(saved)
    }
  })
})

describe('money', () => {
  it('filters payments by the status staff read and finds one by its recurring id', async () => {
    for (const status of ['confirmed', 'pending', 'failed', 'rejected']) {
      const page = (await get(`payments/?status=${status}&page_size=200`)).body
      expect(page.count, status).toBeGreaterThan(0)
      expect(new Set(page.results.map((p: { status: string }) => p.status))).toEqual(new Set([status]))
    }
    const recurring = (await get('payments/?status=confirmed&page_size=200')).body.results.find((p: { rebill_id: string | null }) => p.rebill_id)
    const found = (await get(`payments/?search=${recurring.rebill_id}`)).body
    expect(found.results.map((p: { id: number }) => p.id)).toEqual([recurring.id])
  })

  it('lists as many active subscriptions as the dashboard and the plans count', async () => {
    const active = (await get('subscriptions/?status=active&page_size=200')).body
    const overview = (await get('overview/')).body
    const types = (await get('subscription-types/')).body as { active_subscriptions: number }[]
    expect(active.count).toBe(overview.finance.active_subscriptions)
    expect(types.reduce((n, t) => n + t.active_subscriptions, 0)).toBe(active.count)
    expect(active.results.every((s: { is_active: boolean }) => s.is_active)).toBe(true)
    const inactive = (await get('subscriptions/?status=inactive&page_size=200')).body
    expect(inactive.count).toBeGreaterThan(0)
    expect(inactive.results.some((s: { is_active: boolean }) => s.is_active)).toBe(false)
  })

  it('shows payout cards masked, finds an affiliate by the whole number and keeps it out of the request log', async () => {
    const row = db().prepare("SELECT a.card, u.nickname FROM affiliates a JOIN users u ON u.id = a.user_id WHERE a.card != '' LIMIT 1").get() as {
      card: string
      nickname: string
    }
    const lines: string[] = []
    const dataDir = mkdtempSync(path.join(tmpdir(), 'vantor-ops-log-'))
    copyFileSync(inject('templateDb'), path.join(dataDir, DB_FILE))
    const logger = { requests: true, info: (m: string) => lines.push(m), error: (m: string) => lines.push(m), request: (m: string, p: string) => lines.push(`${m} ${p}`) }
    const logged = await startService({ ...admin.svc.app.config, port: 0, webPort: 0, clientDir: null, logRequests: true, dataDir }, { logger })
    let found: { results: { user_nickname: string; card: string }[] }
    try {
      const token = await signIn(logged.apiUrl, 'staff')
      found = (await call(logged.apiUrl, `/api/admin/affiliates/?search=${row.card}`, { token })).body
    } finally {
      await logged.close()
      rmSync(dataDir, { recursive: true, force: true })
    }
    expect(lines.some((l) => l.includes('/api/admin/affiliates/'))).toBe(true)
    expect(lines.join('\n')).not.toContain(row.card.slice(4, 12))
    const mine = found.results.find((a) => a.user_nickname === row.nickname)
    expect(mine?.card).toBe(`${row.card.slice(0, 4)} •••• •••• ${row.card.slice(-4)}`)
  })
})

describe('test notifications', () => {
  const inboxCount = async (token: string) => (await call(admin.svc.base, '/api/notifications/inbox/', { token })).body.count as number
  const send = (overrides: Record<string, unknown>) =>
    post('notifications-test/send/', { type_code: 'friend_request_new', channels: ['in_app'], title: 'Тест уведомления', body: 'Тело', audience: 'me', ...overrides })

  it('sends one to the sender, who finds it in the inbox, and reports each channel', async () => {
    const before = await inboxCount(admin.staff)
    const answer = await send({ channels: ['in_app', 'telegram'] })
    expect(answer.status).toBe(200)
    expect(answer.body.users_processed).toBe(1)
    expect(answer.body.sent_count).toBe(1)
    expect(answer.body.per_channel).toEqual({ in_app: { sent: 1, skipped: 0, failed: 0 }, telegram: { sent: 0, skipped: 1, failed: 0 } })
    const inbox = (await call(admin.svc.base, '/api/notifications/inbox/', { token: admin.staff })).body
    expect(inbox.count).toBe(before + 1)
    expect(inbox.results[0]).toMatchObject({ id: answer.body.details[0].event_id, title: 'Тест уведомления', body: 'Тело', type_code: 'friend_request_new' })
  })

  it('finds named players by id or nickname and previews them', async () => {
    const playerId = db().prepare("SELECT id FROM users WHERE nickname = 'player'").pluck().get() as number
    const answer = await post('notifications-test/audience-preview/', { audience: 'specific', user_query: ` ${playerId}, PLAYER ,collector, nobody-here,` })
    expect(answer.body.count).toBe(2)
    expect(answer.body.preview.map((u: { nickname: string }) => u.nickname).sort()).toEqual(['collector', 'player'])
  })

  it.each([
    ['an inactive kind', { type_code: 'marketing_news' }],
    ['an unknown kind', { type_code: 'no_such_kind' }],
    ['named players without names', { audience: 'specific', user_query: ' , ' }],
    ['everyone without the confirmation', { audience: 'all' }],
    ['named players nobody matches', { audience: 'specific', user_query: 'nobody-here' }],
  ])('refuses %s with a reason', async (_name, overrides) => {
    const answer = await send(overrides)
    expect(answer.status).toBe(400)
    expect(answer.body.error).toEqual(expect.any(String))
  })

  it('refuses more than 200 recipients for every audience, sending nothing', async () => {
    const insertUser = db().prepare("INSERT INTO users (nickname, referral_code, created_at) VALUES (?, ?, '2026-01-01T00:00:00.000Z')")
    const insertToken = db().prepare('INSERT INTO tokens (token_hash, user_id, created_at) VALUES (?, ?, ?)')
    const ids: number[] = []
    db().transaction(() => {
      for (let i = 0; i < 201; i++) {
        const id = Number(insertUser.run(`crowd_${i}`, `crowd-ref-${i}`).lastInsertRowid)
        insertToken.run(`crowd-token-${i}`, id, new Date().toISOString())
        ids.push(id)
      }
    })()
    const notifications = () => db().prepare('SELECT COUNT(*) FROM notifications').pluck().get()
    const before = notifications()
    const preview = await post('notifications-test/audience-preview/', { audience: 'all' })
    expect(preview.body.count).toBeGreaterThan(200)
    for (const overrides of [
      { audience: 'all', confirm_all_users: true },
      { audience: 'specific', user_query: ids.join(',') },
    ]) {
      const answer = await send(overrides)
      expect(answer.status).toBe(400)
      expect(answer.body.error).toContain('лимит 200')
    }
    expect(notifications()).toBe(before)
    const exactly200 = await send({ audience: 'specific', user_query: ids.slice(0, 200).join(',') })
    expect(exactly200.body.users_processed).toBe(200)
  })
})
