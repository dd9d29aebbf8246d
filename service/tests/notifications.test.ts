import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import WebSocket from 'ws'
import { call, signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService

const api = (token: string, path: string, method = 'GET', body?: unknown) =>
  call(svc.base, `/api/notifications/${path}`, { token, method, body })

/** A fresh account: an empty inbox, no devices, default preferences. */
async function newcomer(): Promise<{ token: string; id: number }> {
  const token = await signIn(svc.base, 'new')
  const me = await call(svc.base, '/api/account/user/', { token })
  return { token, id: me.body.id }
}

const prefOf = (prefs: any[], code: string) => prefs.find((p) => p.code === code)

beforeAll(async () => {
  svc = await startTestService()
})
afterAll(() => svc.stop())

describe('the inbox', () => {
  it('pages newest first, counts and filters unread, and marks read only the caller\'s own', async () => {
    const me = await newcomer()
    const other = await newcomer()
    for (let i = 1; i <= 25; i++) svc.app.notifications.notify(me.id, { type_code: 'system', title: `N${i}` })
    const foreign = svc.app.notifications.notify(other.id, { title: 'чужое' }).record

    const first = await api(me.token, 'inbox/?page=1&page_size=20')
    expect(first.body).toMatchObject({ count: 25, page: 1, page_size: 20 })
    expect(first.body.results.map((n: any) => n.title).slice(0, 2)).toEqual(['N25', 'N24'])
    expect((await api(me.token, 'inbox/?page=2&page_size=20')).body.results).toHaveLength(5)

    expect((await api(me.token, `inbox/${first.body.results[0].id}/read/`, 'POST')).status).toBe(200)
    expect((await api(me.token, `inbox/${foreign.id}/read/`, 'POST')).status).toBe(404)
    const unread = await api(me.token, 'inbox/?unread=1&page=1&page_size=1')
    expect(unread.body.count).toBe(24)
    expect(unread.body.results[0].title).toBe('N24')

    expect((await api(me.token, 'inbox/read-all/', 'POST')).body).toEqual({ success: true, updated: 24 })
    expect((await api(me.token, 'inbox/?unread=1&page_size=1')).body.count).toBe(0)
    expect((await api(other.token, 'inbox/?unread=1&page_size=1')).body.count).toBe(1)
  })

  it('a friend request and its acceptance reach the other side\'s socket as notification frames', async () => {
    const asker = await newcomer()
    const friend = await newcomer()
    const ws = new WebSocket(`${svc.base.replace(/^http/, 'ws')}/ws/notifications/?token=${encodeURIComponent(friend.token)}`)
    await new Promise((resolve, reject) => ws.once('open', resolve).once('error', reject))
    const frame = new Promise<any>((resolve) => ws.once('message', (d) => resolve(JSON.parse(d.toString()))))
    const sent = await call(svc.base, '/api/chat/friends/send/', { token: asker.token, method: 'POST', body: { to_user_id: friend.id } })
    expect(sent.status).toBe(201)
    expect(await frame).toMatchObject({ type: 'notification', title: 'Новая заявка в друзья', type_code: 'friend_request_new' })
    ws.close()

    const wsAsker = new WebSocket(`${svc.base.replace(/^http/, 'ws')}/ws/notifications/?token=${encodeURIComponent(asker.token)}`)
    await new Promise((resolve, reject) => wsAsker.once('open', resolve).once('error', reject))
    const accepted = new Promise<any>((resolve) => wsAsker.once('message', (d) => resolve(JSON.parse(d.toString()))))
    expect((await call(svc.base, `/api/chat/friends/accept/${sent.body.id}/`, { token: friend.token, method: 'PATCH' })).status).toBe(200)
    expect(await accepted).toMatchObject({ type: 'notification', title: 'Заявка принята', type_code: 'friend_request_accepted' })
    wsAsker.close()
  })

  it('leaves out the kinds a user switched off in the Hub, and only those', async () => {
    const asker = await newcomer()
    const friend = await newcomer()
    expect((await api(friend.token, 'preferences/', 'PATCH', [{ code: 'friend_request_new', in_app: false }])).status).toBe(200)
    const sent = await call(svc.base, '/api/chat/friends/send/', { token: asker.token, method: 'POST', body: { to_user_id: friend.id } })
    expect(sent.status).toBe(201)
    expect((await api(friend.token, 'inbox/?page_size=5')).body.count).toBe(0)

    await call(svc.base, `/api/chat/friends/accept/${sent.body.id}/`, { token: friend.token, method: 'PATCH' })
    const askerInbox = (await api(asker.token, 'inbox/?page_size=5')).body
    expect(askerInbox.results.map((n: any) => n.type_code)).toEqual(['friend_request_accepted'])
  })
})

describe('delivery settings', () => {
  it('reports the channels, with push devices counted per kind of device', async () => {
    const me = await newcomer()
    const before = (await api(me.token, 'settings/')).body
    expect(before.channels).toMatchObject({
      in_app: { connected: true },
      telegram: { connected: false },
      push_pwa: { connected: false, device_count: 0 },
      push_desktop: { connected: false, device_count: 0 },
    })
    const device = { provider: 'websocket', token: 'install-1', platform: 'linux-deskapp', device_label: 'Вантор Десктоп' }
    await api(me.token, 'devices/register/', 'POST', device)
    // The same installation registering again after a new sign-in stays one device.
    await api(me.token, 'devices/register/', 'POST', device)
    await api(me.token, 'devices/register/', 'POST', { provider: 'web', token: '{"endpoint":"x"}' })
    const after = (await api(me.token, 'settings/')).body.channels
    expect(after).toMatchObject({ push: { connected: true }, push_pwa: { device_count: 1 }, push_desktop: { connected: true, device_count: 1 } })

    await api(me.token, 'devices/unregister/', 'POST', { provider: 'web', token: '{"endpoint":"x"}' })
    expect((await api(me.token, 'settings/')).body.channels.push_pwa).toEqual({ connected: false, device_count: 0 })
  })

  it('takes changes as the bare list and as { items }, keeps them, and resets to the defaults', async () => {
    const me = await newcomer()
    const defaults = (await api(me.token, 'settings/')).body.preferences
    expect(prefOf(defaults, 'marketing_news')).toMatchObject({ in_app: true, digest_mode: 'instant', allow_user_disable: true })

    const bare = await api(me.token, 'preferences/', 'PATCH', [{ code: 'marketing_news', in_app: false, digest_mode: 'weekly' }])
    expect(bare.status).toBe(200)
    expect(prefOf(bare.body, 'marketing_news')).toMatchObject({ in_app: false, digest_mode: 'weekly' })
    const wrapped = await api(me.token, 'preferences/', 'PATCH', { items: [{ code: 'friend_request_new', push_desktop: false }] })
    expect(prefOf(wrapped.body, 'friend_request_new').push_desktop).toBe(false)
    const kept = (await api(me.token, 'settings/')).body.preferences
    expect(prefOf(kept, 'marketing_news')).toMatchObject({ in_app: false, digest_mode: 'weekly' })

    expect((await api(me.token, 'preferences/reset/', 'POST')).status).toBe(200)
    expect((await api(me.token, 'settings/')).body.preferences).toEqual(defaults)
  })

  it.each([
    ['a mandatory channel switched off', { code: 'system', in_app: false }, { code: 'system', field: 'in_app' }],
    ['an unconnected channel switched on', { code: 'platform_sync', telegram: true }, { code: 'platform_sync', field: 'telegram' }],
    ['a digest for a kind without one', { code: 'friend_request_new', digest_mode: 'daily' }, { code: 'friend_request_new', field: 'digest_mode' }],
    ['an unknown kind', { code: 'nope', in_app: false }, { code: 'nope', field: null }],
  ])('refuses %s, naming kind and field, and applies nothing of the request', async (_name, bad, error) => {
    const me = await newcomer()
    const before = (await api(me.token, 'settings/')).body.preferences
    const res = await api(me.token, 'preferences/', 'PATCH', [{ code: 'marketing_news', in_app: false }, bad])
    expect(res.status).toBe(400)
    expect(res.body.errors).toEqual([{ ...error, detail: expect.any(String) }])
    expect((await api(me.token, 'settings/')).body.preferences).toEqual(before)
  })

  it('lets a channel that is on but not connected be switched off', async () => {
    const me = await newcomer()
    const res = await api(me.token, 'preferences/', 'PATCH', [{ code: 'friend_request_new', push_android: false }])
    expect(res.status).toBe(200)
    expect(prefOf(res.body, 'friend_request_new').push_android).toBe(false)
  })
})
