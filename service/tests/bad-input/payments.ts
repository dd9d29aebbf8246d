// The start page's lists and buying a plan.
import type { RouteFamily } from './family.js'

export const payments: RouteFamily = {
  name: 'payments',
  bodyRoutes: [
    {
      method: 'POST',
      path: () => '/api/account/initiate-payment/',
      wrongType: { user_id: 1, amount: '197', subscription_id: 1 },
      missing: { user_id: 1, amount: 197 },
    },
    {
      method: 'POST',
      path: () => '/api/account/check-payment/',
      wrongType: { paymentId: 5 },
      missing: {},
      tooLong: { paymentId: 'p'.repeat(65) },
    },
  ],
  addresses: [
    ['GET', '/pay/short', 404],
    ['GET', '/pay/' + 'a'.repeat(65), 404],
    ['GET', '/pay/..%2F..%2Fetc', 404],
  ],
}
