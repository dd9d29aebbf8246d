// Buying a plan: the account root starts and checks payments; the simulated provider's form lives
// on the service itself, outside the API roots, as a real provider's would live on its own site.
import type { FastifyReply } from 'fastify'
import type { RoutePlugin } from '../app.js'
import { randomSecret } from '../auth/tokens.js'
import { HttpError, TEXT } from '../http/errors.js'
import { parseFormBody } from '../http/request-text.js'
import { exact, id, object } from '../http/schemas.js'
import { PAYMENT_TEXT, paymentForm, paymentNotice } from './page.js'
import { expired, PaymentRepository } from './repository.js'
import { routesAre } from '../access.js'

const PAYMENT = ':id(^[A-Za-z0-9_-]{8,64}$)'
const NOT_BUYABLE = 'Такую подписку нельзя оформить.'

const schemas = {
  start: {
    body: object({ user_id: id, amount: { type: 'number', minimum: 0 }, subscription_id: id }, ['user_id', 'subscription_id']),
  },
  check: { body: object({ paymentId: exact(64) }, ['paymentId']) },
  form: { params: object({ id: { type: 'string' } }, ['id']) },
}

const PAGE_HEADERS = {
  'Cache-Control': 'no-store',
  // Same-origin, so that the form's own post names its origin instead of "null" (refused).
  'Referrer-Policy': 'same-origin',
  'X-Frame-Options': 'DENY',
  'Content-Security-Policy': "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'",
}

/** The form is the provider's page: whoever holds its address may pay. */
const PROVIDER_PAGE = { access: 'public' } as const

export const paymentRoutes: RoutePlugin = async (api, { app }) => {
  routesAre(api, 'user')
  const payments = new PaymentRepository(app.db)
  const now = () => app.config.now()

  api.addContentTypeParser('application/x-www-form-urlencoded', { parseAs: 'buffer' }, (_request, body, done) => {
    try {
      done(null, parseFormBody(body as Buffer))
    } catch (err) {
      done(err as Error, undefined)
    }
  })

  // The amount the client sends is only what it showed; the charge is the plan's own price.
  api.post<{ Body: { user_id: number; amount?: number; subscription_id: number } }>(
    '/api/account/initiate-payment/',
    { schema: schemas.start },
    async (request) => {
      const caller = request.user!.id
      if (request.body.user_id !== caller) throw new HttpError(403, TEXT.forbidden)
      const plan = payments.price(request.body.subscription_id)
      if (!plan) throw new HttpError(400, NOT_BUYABLE)
      const paymentId = randomSecret(18)
      payments.start(paymentId, caller, request.body.subscription_id, plan.price, now())
      return { Success: true, PaymentURL: `${app.publicUrl}/pay/${paymentId}`, PaymentId: paymentId, Amount: plan.price }
    },
  )

  api.post<{ Body: { paymentId: string } }>('/api/account/check-payment/', { schema: schemas.check }, async (request) => {
    const p = payments.find(request.body.paymentId)
    // Someone else's payment reads like an unknown one.
    if (!p || p.user_id !== request.user!.id) return { Waiting: false, Success: false }
    return { Waiting: p.status === 'waiting' && !expired(p, now()), Success: p.status === 'paid' }
  })

  const page = (reply: FastifyReply, status: number, html: string) =>
    reply.code(status).headers(PAGE_HEADERS).type('text/html; charset=utf-8').send(html)

  api.get<{ Params: { id: string } }>(`/pay/${PAYMENT}`, { schema: schemas.form, config: PROVIDER_PAGE }, async (request, reply) => {
    const p = payments.find(request.params.id)
    if (!p) return page(reply, 404, paymentNotice(PAYMENT_TEXT.gone, PAYMENT_TEXT.gone))
    if (p.status !== 'waiting') return page(reply, 409, paymentNotice(PAYMENT_TEXT.title, PAYMENT_TEXT.settled))
    if (expired(p, now())) return page(reply, 410, paymentNotice(PAYMENT_TEXT.title, PAYMENT_TEXT.expired))
    return page(reply, 200, paymentForm(p.id, p.title, p.amount))
  })

  api.post<{ Params: { id: string }; Body: Record<string, string> }>(`/pay/${PAYMENT}`, { schema: schemas.form, config: PROVIDER_PAGE }, async (request, reply) => {
    const outcome = request.body?.outcome
    if (outcome !== 'paid' && outcome !== 'failed') return page(reply, 400, paymentNotice(PAYMENT_TEXT.title, TEXT.invalid))
    const p = payments.find(request.params.id)
    if (!p) return page(reply, 404, paymentNotice(PAYMENT_TEXT.gone, PAYMENT_TEXT.gone))
    if (expired(p, now())) return page(reply, 410, paymentNotice(PAYMENT_TEXT.title, PAYMENT_TEXT.expired))
    if (!payments.settle(request.params.id, outcome, now())) return page(reply, 409, paymentNotice(PAYMENT_TEXT.title, PAYMENT_TEXT.settled))
    return outcome === 'paid'
      ? page(reply, 200, paymentNotice(PAYMENT_TEXT.paid, PAYMENT_TEXT.paidHint))
      : page(reply, 200, paymentNotice(PAYMENT_TEXT.declined, PAYMENT_TEXT.declinedHint))
  })
}
