import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { call, signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService
let player: string
let other: string

beforeAll(async () => {
  svc = await startTestService()
  player = await signIn(svc.base, 'player')
  other = await signIn(svc.base, 'new')
})
afterAll(() => svc.stop())

const newTicket = (token: string, subject: string) =>
  call(svc.base, '/api/support/tickets/', {
    method: 'POST',
    token,
    body: { category: 'bug', subject, message: 'Игра: X (ID 1)\n\nОписание проблемы:\nне грузится', project: 'vantor-hub' },
  })

describe('support desk', () => {
  it('files a ticket, lists it first and shows its conversation', async () => {
    const created = await newTicket(player, 'Баг в игре: X')
    expect(created.status).toBe(201)
    expect(created.body).toMatchObject({ subject: 'Баг в игре: X', category: 'bug', status: 'open', project: 'vantor-hub' })
    expect(created.body.messages).toEqual([
      expect.objectContaining({ sender_type: 'user', content: expect.stringContaining('Описание проблемы') }),
    ])

    const list = await call(svc.base, '/api/support/tickets/?page=1&per_page=20', { token: player })
    expect(list.status).toBe(200)
    expect(list.body.items[0].id).toBe(created.body.id)
    expect(list.body.items[0]).not.toHaveProperty('messages')

    const detail = await call(svc.base, `/api/support/tickets/${created.body.id}/`, { token: player })
    expect(detail.body.messages).toHaveLength(1)
  })

  it('pages the list with page and per_page', async () => {
    const all = (await call(svc.base, '/api/support/tickets/?per_page=100', { token: player })).body
    expect(all.total).toBe(all.items.length)
    const first = (await call(svc.base, '/api/support/tickets/?page=1&per_page=2', { token: player })).body
    const second = (await call(svc.base, '/api/support/tickets/?page=2&per_page=2', { token: player })).body
    expect(first.items.map((t: any) => t.id)).toEqual(all.items.slice(0, 2).map((t: any) => t.id))
    expect(second.items.map((t: any) => t.id)).toEqual(all.items.slice(2, 4).map((t: any) => t.id))
    expect(first).toMatchObject({ page: 1, per_page: 2, total: all.total })
  })

  it('adds a reply to the conversation and refuses replies to a closed ticket', async () => {
    const { id } = (await newTicket(player, 'Вопрос')).body
    const reply = await call(svc.base, `/api/support/tickets/${id}/messages/`, { method: 'POST', token: player, body: { content: ' ещё деталь ' } })
    expect(reply.status).toBe(201)
    expect(reply.body).toMatchObject({ content: 'ещё деталь', sender_type: 'user' })
    const detail = (await call(svc.base, `/api/support/tickets/${id}/`, { token: player })).body
    expect(detail.messages.map((m: any) => m.content)).toEqual([expect.any(String), 'ещё деталь'])

    const closed = (await call(svc.base, '/api/support/tickets/', { token: player })).body.items.find((t: any) => t.status === 'closed')
    const refused = await call(svc.base, `/api/support/tickets/${closed.id}/messages/`, { method: 'POST', token: player, body: { content: 'а?' } })
    expect(refused.status).toBe(400)
    expect(refused.body.detail).toBe('Обращение закрыто.')
  })

  it("keeps a user out of another user's tickets", async () => {
    const { id } = (await newTicket(player, 'Личное')).body
    const read = await call(svc.base, `/api/support/tickets/${id}/`, { token: other })
    expect(read.status).toBe(404)
    expect(read.body.detail).toBe('Обращение не найдено.')
    const write = await call(svc.base, `/api/support/tickets/${id}/messages/`, { method: 'POST', token: other, body: { content: 'hi' } })
    expect(write.status).toBe(404)
    expect((await call(svc.base, '/api/support/tickets/', { token: other })).body).toMatchObject({ items: [], total: 0 })
    const messages = (await call(svc.base, `/api/support/tickets/${id}/`, { token: player })).body.messages
    expect(messages).toHaveLength(1)
  })

  it('refuses an empty reply', async () => {
    const { id } = (await newTicket(player, 'Пусто')).body
    const res = await call(svc.base, `/api/support/tickets/${id}/messages/`, { method: 'POST', token: player, body: { content: '   ' } })
    expect(res.status).toBe(400)
    expect(res.body.detail).toBe('content: Это поле не может быть пустым.')
  })
})
