// The support desk: a user sees, opens and answers only their own tickets.
import type { RouteModule } from '../app.js'
import { iso } from '../db/time.js'
import { HttpError, notFound } from '../http/errors.js'
import { Reply } from '../http/router.js'
import { asObject, queryInt, requiredString } from '../http/validate.js'

const TICKET_NOT_FOUND = 'Обращение не найдено.'

interface TicketRow {
  id: number
  user_id: number
  subject: string
  category: string
  status: string
  project: string
  created_at: string
  updated_at: string
}

function ticketRecord(t: TicketRow) {
  return {
    id: t.id,
    subject: t.subject,
    category: t.category,
    status: t.status,
    project: t.project,
    created_at: t.created_at,
    updated_at: t.updated_at,
  }
}

export const supportRoutes: RouteModule = (router, app) => {
  const { db } = app

  const ownTicket = (id: number, userId: number): TicketRow => {
    const t = db.prepare('SELECT * FROM tickets WHERE id = ? AND user_id = ?').get(id, userId) as TicketRow | undefined
    // Someone else's ticket reads as missing: its existence is not the caller's business.
    if (!t) throw notFound(TICKET_NOT_FOUND)
    return t
  }

  const detail = (t: TicketRow) => ({
    ...ticketRecord(t),
    messages: db
      .prepare('SELECT id, content, created_at, sender_type FROM ticket_messages WHERE ticket_id = ? ORDER BY id')
      .all(t.id),
  })

  router.get('/api/support/tickets/', (ctx) => {
    const page = queryInt(ctx.query, 'page', 1, 1_000_000)
    const perPage = queryInt(ctx.query, 'per_page', 20, 100)
    const userId = ctx.user!.id
    const { total } = db.prepare('SELECT COUNT(*) AS total FROM tickets WHERE user_id = ?').get(userId) as { total: number }
    const rows = db
      .prepare('SELECT * FROM tickets WHERE user_id = ? ORDER BY updated_at DESC, id DESC LIMIT ? OFFSET ?')
      .all(userId, perPage, (page - 1) * perPage) as TicketRow[]
    return { items: rows.map(ticketRecord), total, page, per_page: perPage }
  })

  router.get('/api/support/tickets/{id}/', (ctx) => detail(ownTicket(ctx.params.id as number, ctx.user!.id)))

  router.post('/api/support/tickets/', async (ctx) => {
    const body = asObject(await ctx.json())
    const category = requiredString(body, 'category', { max: 32 })
    const subject = requiredString(body, 'subject', { max: 255 })
    const message = requiredString(body, 'message', { max: 5000 })
    const project = requiredString(body, 'project', { max: 64 })
    const now = iso(app.config.now())
    const id = db.transaction(() => {
      const { lastInsertRowid } = db
        .prepare(
          'INSERT INTO tickets (user_id, category, subject, status, project, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
        )
        .run(ctx.user!.id, category, subject, 'open', project, now, now)
      db.prepare('INSERT INTO ticket_messages (ticket_id, sender_type, content, created_at) VALUES (?, ?, ?, ?)').run(
        lastInsertRowid,
        'user',
        message,
        now,
      )
      return Number(lastInsertRowid)
    })()
    return Reply.json(201, detail(ownTicket(id, ctx.user!.id)))
  })

  router.post('/api/support/tickets/{id}/messages/', async (ctx) => {
    const ticket = ownTicket(ctx.params.id as number, ctx.user!.id)
    const body = asObject(await ctx.json())
    const content = requiredString(body, 'content', { max: 5000 })
    if (ticket.status === 'closed') throw new HttpError(400, 'Обращение закрыто.')
    const now = iso(app.config.now())
    const { lastInsertRowid } = db
      .prepare('INSERT INTO ticket_messages (ticket_id, sender_type, content, created_at) VALUES (?, ?, ?, ?)')
      .run(ticket.id, 'user', content, now)
    db.prepare('UPDATE tickets SET updated_at = ? WHERE id = ?').run(now, ticket.id)
    return Reply.json(
      201,
      db.prepare('SELECT id, content, created_at, sender_type FROM ticket_messages WHERE id = ?').get(lastInsertRowid),
    )
  })
}
