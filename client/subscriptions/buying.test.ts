import { describe, expect, it, vi } from 'vitest'
import { buy, type BuyingSteps, type PaymentStartAnswer } from './buying'

const SERVICE = 'http://127.0.0.1:8765'
const GOLD_MONTH = { amount: 197, subscriptionId: 1 }

function steps(over: Partial<Pick<BuyingSteps, 'token' | 'userId'>>, answer: () => Promise<PaymentStartAnswer | null>) {
  return {
    token: 'token' as string | null,
    userId: 7 as unknown,
    ...over,
    serviceUrl: SERVICE,
    start: vi.fn(answer),
    loadPage: vi.fn<(url: string) => void>(),
    openWindow: vi.fn<(url: string) => void>(),
    go: vi.fn<(path: string) => void>(),
  }
}

const paid = async () => ({ Success: true, PaymentURL: 'https://pay.example.ru/f/1', PaymentId: 'p1' })

describe('buying a plan', () => {
  it.each([
    ['without a token: to sign-in, back to the plans', { token: null }, paid, 'sign-in', '/account/auth?returnUrl=%2Fsubscription', null, null],
    ['profile still loading: nothing is sent', { userId: undefined }, paid, 'profile-loading', null, null, null],
    ['accepted: the form opens, the page waits', {}, paid, 'started', null, 'https://pay.example.ru/f/1', '/subscription/confirmation?paymentId=p1'],
    ['refused by the service', {}, async () => ({ Success: false, PaymentURL: 'https://pay.example.ru/f/1', PaymentId: 'p1' }), 'failed', null, null, null],
    ['accepted without a form address', {}, async () => ({ Success: true, PaymentId: 'p1' }), 'failed', null, null, null],
    ['accepted with a form address that is not https', {}, async () => ({ Success: true, PaymentURL: 'http://evil.example/pay/1', PaymentId: 'p1' }), 'failed', null, null, null],
    ['accepted without a payment id', {}, async () => ({ Success: true, PaymentURL: 'https://pay.example.ru/f/1' }), 'failed', null, null, null],
    ['the call fails', {}, async () => Promise.reject(new Error('offline')), 'failed', null, null, null],
  ] as const)('%s', async (_name, over, answer, outcome, loaded, opened, went) => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const s = steps(over as Partial<Pick<BuyingSteps, 'token' | 'userId'>>, answer as () => Promise<PaymentStartAnswer | null>)
    expect(await buy(GOLD_MONTH, s)).toBe(outcome)
    expect(s.loadPage.mock.calls.map((c) => c[0])).toEqual(loaded ? [loaded] : [])
    expect(s.openWindow.mock.calls.map((c) => c[0])).toEqual(opened ? [opened] : [])
    expect(s.go.mock.calls.map((c) => c[0])).toEqual(went ? [went] : [])
    if (outcome === 'started') expect(s.start).toHaveBeenCalledWith({ user_id: 7, amount: 197, subscription_id: 1 })
    if (outcome === 'sign-in' || outcome === 'profile-loading') expect(s.start).not.toHaveBeenCalled()
  })
})
