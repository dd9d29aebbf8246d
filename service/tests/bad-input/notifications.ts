// The notification root beyond device registration: delivery preferences and the inbox paths.
import type { RouteFamily } from './family.js'

export const notifications: RouteFamily = {
  name: 'notifications',
  bodyRoutes: [
    {
      method: 'PATCH',
      path: () => '/api/notifications/preferences/',
      wrongType: { items: [{ code: 'system', in_app: 'yes' }] },
      missing: { items: [{ in_app: true }] },
      tooLong: { items: [{ code: 'c'.repeat(65) }] },
    },
  ],
  addresses: [
    ['GET', '/api/notifications/inbox/?page=0', 400],
    ['GET', '/api/notifications/inbox/?page=1&page=2', 400],
    ['POST', '/api/notifications/inbox/99999999999999999999/read/', 404],
    ['POST', '/api/notifications/inbox/-1/read/', 404],
    ['GET', '/api/notifications/inbox/1/read/', 405],
    ['PUT', '/api/notifications/preferences/', 405],
    ['GET', '/api/notifications/preferences/reset/', 405],
  ],
}
