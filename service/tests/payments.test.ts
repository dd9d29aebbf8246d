import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { PAYMENT_FORM_TTL_MS } from '../src/payments/repository.js'
import { call, signIn, startTestService, type TestService } from './support/service.js'

let svc: TestService
let buyer: string
let buyerId: number
let other: string

beforeAll(async () => {
  svc = await startTestService()
  buyer = await signIn(svc.base, 'new')
  other = await signIn(svc.base, 'new')
  buyerId = (await call(svc.base, '/api/account/user/', { token: buyer })).body.user_id
})
afterAll(() => svc.stop())

const start = (subscription_id: number, amount: number, token = buyer, user_id = buyerId) =>
  call(svc.base, '/api/account/initiate-payment/', { method: 'POST', token, body: { user_id, amount, subscription_id } })
const check = (paymentId: string, token = buyer) =>
  call(svc.base, '/api/account/check-payment/', { method: 'POST', token, body: { paymentId } })
const submit = async (url: string, outcome: string) => {
  const res = await fetch(url, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({ outcome }).toString(),
  })
  return { status: res.status, html: await res.text() }
}
const localPath = (url: string) => new URL(url).pathname

describe('payments', () => {
  it('charges the plan price whatever amount the client sends, and grants the plan once paid', async () => {
    const started = await start(1, 1)
    expect(started.status).toBe(200)
    expect(started.body).toMatchObject({ Success: true, PaymentId: expect.any(String), Amount: 197 })
    expect(started.body.PaymentURL).toBe(`${svc.base}/pay/${started.body.PaymentId}`)

    const form = await call(svc.base, localPath(started.body.PaymentURL))
    expect(form.status).toBe(200)
    expect(form.body).toContain('197 ₽')
    expect(await check(started.body.PaymentId)).toMatchObject({ body: { Waiting: true, Success: false } })

    expect((await submit(started.body.PaymentURL, 'paid')).status).toBe(200)
    expect((await check(started.body.PaymentId)).body).toEqual({ Waiting: false, Success: true })
    const user = (await call(svc.base, '/api/account/user/', { token: buyer })).body
    expect(user.subscription_info).toMatchObject({ id: 1 })
    expect(Date.parse(user.subscription_info.end_date) - Date.now()).toBeGreaterThan(29 * 86_400_000)
    // Prices are roubles; the user's total is kept in kopecks, as its readers divide it by 100.
    expect(user.total_spent_amount).toBe(19_700)

    // The provider's form settles a payment only once.
    expect((await submit(started.body.PaymentURL, 'failed')).status).toBe(409)
    expect((await check(started.body.PaymentId)).body.Success).toBe(true)
  })

  it('a declined payment fails its check and leaves the subscription as it was', async () => {
    const started = await start(6, 2997)
    expect((await submit(started.body.PaymentURL, 'failed')).status).toBe(200)
    expect((await check(started.body.PaymentId)).body).toEqual({ Waiting: false, Success: false })
    const user = (await call(svc.base, '/api/account/user/', { token: buyer })).body
    expect(user.subscription_info).toMatchObject({ id: 1 })
  })

  it('lifetime plans never end', async () => {
    const started = await start(6, 2997, other, (await call(svc.base, '/api/account/user/', { token: other })).body.user_id)
    await submit(started.body.PaymentURL, 'paid')
    const user = (await call(svc.base, '/api/account/user/', { token: other })).body
    expect(user.subscription_info).toMatchObject({ id: 6, end_date: null })
  })

  it.each([
    ['a plan that cannot be bought', () => start(5, 0), 400],
    ['an unknown plan', () => start(99, 10), 400],
    ['someone else as the buyer', () => start(1, 197, buyer, buyerId + 1), 403],
  ])('refuses %s', async (_name, send, status) => {
    expect((await send()).status).toBe(status)
  })

  it("someone else's or an unknown payment checks as failed, and its form as missing", async () => {
    const started = await start(3, 47)
    expect((await check(started.body.PaymentId, other)).body).toEqual({ Waiting: false, Success: false })
    expect((await check('no-such-payment')).body).toEqual({ Waiting: false, Success: false })
    expect((await call(svc.base, '/pay/no-such-payment')).status).toBe(404)
    expect((await submit(started.body.PaymentURL, 'maybe')).status).toBe(400)
    expect((await check(started.body.PaymentId)).body.Waiting).toBe(true)
  })
})

const DAY = 86_400_000

describe('what a paid plan does to the one the user has', () => {
  // [what runs (plan, days left; null days: for ever; negative: ran out), plan bought, plan after, days left after]
  const table: [string, [number, number | null] | null, number, number, number | null][] = [
    ['nothing, a month', null, 1, 1, 30],
    ['the same month again', [1, 30], 1, 1, 60],
    ['a month while one runs', [1, 10], 1, 1, 40],
    ['a month after a year', [2, 200], 1, 2, 230],
    ['a year after a month', [1, 10], 2, 2, 375],
    ['gold while silver runs', [3, 10], 1, 1, 40],
    ['silver while gold runs', [1, 10], 3, 1, 40],
    ['silver after a long silver', [4, 300], 1, 1, 330],
    ['a month after lifetime', [6, null], 1, 6, null],
    ['a year for the patron', [5, null], 2, 5, null],
    ['lifetime while a month runs', [1, 10], 6, 6, null],
    ['a month after one ran out', [2, -5], 3, 3, 30],
  ]

  it.each(table)('%s', async (_name, running, bought, planAfter, daysAfter) => {
    const token = await signIn(svc.base, 'new')
    const userId = (await call(svc.base, '/api/account/user/', { token })).body.user_id
    const now = svc.app.config.now()
    const end = running === null || running[1] === null ? null : new Date(now + running[1] * DAY).toISOString()
    svc.app.db.prepare('UPDATE users SET subscription_type_id = ?, subscription_end = ? WHERE id = ?').run(running?.[0] ?? null, end, userId)

    const started = await start(bought, 0, token, userId)
    expect((await submit(started.body.PaymentURL, 'paid')).status).toBe(200)
    const after = (await call(svc.base, '/api/account/user/', { token })).body.subscription_info
    expect(after.id).toBe(planAfter)
    if (daysAfter === null) expect(after.end_date).toBeNull()
    else expect((Date.parse(after.end_date) - now) / DAY).toBeCloseTo(daysAfter, 1)
  })
})

describe('payments nobody may settle', () => {
  it('a form left open too long settles nothing and checks as failed', async () => {
    const started = await start(1, 197)
    svc.advanceClock(PAYMENT_FORM_TTL_MS + 1000)
    expect((await call(svc.base, localPath(started.body.PaymentURL))).status).toBe(410)
    expect((await submit(started.body.PaymentURL, 'paid')).status).toBe(410)
    expect((await check(started.body.PaymentId)).body).toEqual({ Waiting: false, Success: false })
  })

  it('no seeded payment can still be paid through its form', async () => {
    const waiting = svc.app.db.prepare("SELECT id FROM payments WHERE status = 'waiting'").pluck().all() as string[]
    expect(waiting.length).toBeGreaterThan(0)
    for (const id of waiting) expect((await submit(`${svc.base}/pay/${id}`, 'paid')).status, id).not.toBe(200)
    expect(svc.app.db.prepare("SELECT COUNT(*) FROM payments WHERE status = 'waiting'").pluck().get()).toBe(waiting.length)
  })
})
