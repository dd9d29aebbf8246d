// Friends under the social root: one body (a request), the rest ids in the path.
import type { RouteFamily } from './family.js'

export const friends: RouteFamily = {
  name: 'friends',
  bodyRoutes: [
    {
      method: 'POST',
      path: () => '/api/chat/friends/send/',
      wrongType: { to_user_id: 'пять', message: '' },
      missing: { message: 'Привет' },
      tooLong: { to_user_id: 1, message: 'm'.repeat(501) },
    },
  ],
  addresses: [
    ['PATCH', '/api/chat/friends/accept/abc/', 404],
    ['PATCH', '/api/chat/friends/accept/99999999999999999999/', 404],
    ['PATCH', '/api/chat/friends/reject/-1/', 404],
    ['DELETE', '/api/chat/friends/remove/1.5/', 404],
    ['POST', '/api/chat/friends/block/0x10/', 404],
    ['DELETE', '/api/chat/friends/unblock/%00/', 404],
    ['GET', '/api/chat/friends/accept/1/', 405],
    ['PUT', '/api/chat/friends/send/', 405],
  ],
}
