// The support desk: a user sees, opens and answers only their own tickets.
import type { RoutePlugin } from '../app.js'
import { iso } from '../db/time.js'
import { HttpError, notFound } from '../http/errors.js'
import { id, object, positiveInt, text } from '../http/schemas.js'
import { SupportRepository, type NewTicket, type TicketRow } from './repository.js'
import { routesAre } from '../access.js'

const TICKET_NOT_FOUND = 'Обращение не найдено.'
const TICKET = ':id(^\\d{1,15}$)'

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

const schemas = {
  list: { querystring: object({ page: positiveInt, per_page: positiveInt }) },
  ticket: { params: object({ id }, ['id']) },
  create: {
    body: object({ category: text(32), subject: text(255), message: text(5000), project: text(64) }, [
      'category',
      'subject',
      'message',
      'project',
    ]),
  },
  answer: { params: object({ id }, ['id']), body: object({ content: text(5000) }, ['content']) },
}

export const supportRoutes: RoutePlugin = async (api, { app }) => {
  routesAre(api, 'user')
  const tickets = new SupportRepository(app.db)

  const ownTicket = (ticketId: number, userId: number): TicketRow => {
    // Someone else's ticket reads as missing: its existence is not the caller's business.
    const t = tickets.ownTicket(ticketId, userId)
    if (!t) throw notFound(TICKET_NOT_FOUND)
    return t
  }
  const detail = (t: TicketRow) => ({ ...ticketRecord(t), messages: tickets.conversation(t.id) })

  api.get<{ Querystring: { page?: number; per_page?: number } }>(
    '/api/support/tickets/',
    { schema: schemas.list },
    async (request) => {
      const page = Math.min(request.query.page ?? 1, 1_000_000)
      const perPage = Math.min(request.query.per_page ?? 20, 100)
      const { total, rows } = tickets.list(request.user!.id, perPage, (page - 1) * perPage)
      return { items: rows.map(ticketRecord), total, page, per_page: perPage }
    },
  )

  api.get<{ Params: { id: number } }>(`/api/support/tickets/${TICKET}/`, { schema: schemas.ticket }, async (request) =>
    detail(ownTicket(request.params.id, request.user!.id)),
  )

  api.post<{ Body: NewTicket }>('/api/support/tickets/', { schema: schemas.create }, async (request, reply) => {
    const b = request.body
    const ticket = { category: b.category.trim(), subject: b.subject.trim(), message: b.message.trim(), project: b.project.trim() }
    const ticketId = tickets.open(request.user!.id, ticket, iso(app.config.now()))
    return reply.code(201).send(detail(ownTicket(ticketId, request.user!.id)))
  })

  api.post<{ Params: { id: number }; Body: { content: string } }>(
    `/api/support/tickets/${TICKET}/messages/`,
    { schema: schemas.answer },
    async (request, reply) => {
      const ticket = ownTicket(request.params.id, request.user!.id)
      if (ticket.status === 'closed') throw new HttpError(400, 'Обращение закрыто.')
      return reply.code(201).send(tickets.answer(ticket.id, request.body.content.trim(), iso(app.config.now())))
    },
  )
}
