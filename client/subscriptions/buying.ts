// Starting a payment: who may buy, the service's answer, and where the user goes next. The steps
// that touch the page (opening windows, loading addresses) are handed in, so the rules are testable.
import type { Purchase } from './plans'
import { paymentAddress } from './paymentAddress'

export const BUY_TEXT = {
  profileLoading: 'Профиль ещё загружается, подожди секунду…',
  failed: 'Не удалось инициировать платёж. Попробуй позже.',
} as const

export const PLANS_PATH = '/subscription'

export interface PaymentStartAnswer {
  Success?: unknown
  PaymentURL?: unknown
  PaymentId?: unknown
}

export interface BuyingSteps {
  token: string | null
  userId: unknown
  serviceUrl: string
  start: (body: { user_id: number; amount: number; subscription_id: number }) => Promise<PaymentStartAnswer | null>
  /** Loads an address as a full page load (the sign-in page). */
  loadPage: (url: string) => void
  openWindow: (url: string) => void
  /** Moves to an address of the client. */
  go: (path: string) => void
}

export type BuyingOutcome = 'sign-in' | 'profile-loading' | 'started' | 'failed'

export function signInAddress(): string {
  return `/account/auth?returnUrl=${encodeURIComponent(PLANS_PATH)}`
}

export function confirmationPath(paymentId: string): string {
  return `/subscription/confirmation?paymentId=${encodeURIComponent(paymentId)}`
}

export async function buy(purchase: Purchase, steps: BuyingSteps): Promise<BuyingOutcome> {
  if (!steps.token) {
    steps.loadPage(signInAddress())
    return 'sign-in'
  }
  if (typeof steps.userId !== 'number' && (typeof steps.userId !== 'string' || steps.userId === '')) return 'profile-loading'
  let answer: PaymentStartAnswer | null
  try {
    answer = await steps.start({ user_id: Number(steps.userId), amount: purchase.amount, subscription_id: purchase.subscriptionId })
  } catch (error) {
    console.error('Ошибка при создании платежа:', error)
    return 'failed'
  }
  const form = answer?.Success === true ? paymentAddress(answer.PaymentURL, steps.serviceUrl) : null
  const paymentId = answer?.PaymentId
  if (!form || (typeof paymentId !== 'string' && typeof paymentId !== 'number') || String(paymentId) === '') return 'failed'
  steps.openWindow(form)
  steps.go(confirmationPath(String(paymentId)))
  return 'started'
}
