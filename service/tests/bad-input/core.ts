// Account, sign-on, catalogue, library, support, notifications and generated pictures.
import { overlong, type BadInputContext, type RouteFamily } from './family.js'

const openTicket = ({ db, userId }: BadInputContext) =>
  (db.prepare("SELECT id FROM tickets WHERE status != 'closed' AND user_id = ? LIMIT 1").get(userId) as { id: number }).id

export const core: RouteFamily = {
  name: 'core',
  bodyRoutes: [
    { method: 'PATCH', path: () => '/api/account/user/', wrongType: { nightmode: 'yes' } },
    {
      method: 'POST',
      path: () => '/api/auth/sso/callback/',
      wrongType: { code: 12, state: 'a' },
      missing: { code: 'a' },
      tooLong: { code: 'c'.repeat(513), state: 'a' },
    },
    {
      method: 'POST',
      path: () => '/api/support/tickets/',
      wrongType: { category: 'bug', subject: ['s'], message: 'm', project: 'p' },
      missing: { category: 'bug', subject: 's', message: 'm' },
      tooLong: { category: 'bug', subject: 's', message: overlong, project: 'p' },
    },
    {
      method: 'POST',
      path: (ctx) => `/api/support/tickets/${openTicket(ctx)}/messages/`,
      wrongType: { content: { text: 'x' } },
      missing: {},
      tooLong: { content: overlong },
    },
    {
      method: 'POST',
      path: () => '/api/notifications/devices/register/',
      wrongType: { provider: 'fcm', token: 5 },
      missing: { provider: 'fcm' },
      tooLong: { provider: 'fcm', token: 't', device_label: 'l'.repeat(129) },
    },
    {
      method: 'POST',
      path: () => '/api/notifications/devices/unregister/',
      wrongType: { provider: true, token: 't' },
      missing: { token: 't' },
      tooLong: { provider: 'p'.repeat(33), token: 't' },
    },
  ],
  addresses: [
    ['GET', '/api/auth/sso/login/?ref=' + 'r'.repeat(101), 400],
    ['GET', '/api/auth/sso/login/?ref=a&ref=b', 400],
    ['GET', '/api/groups-game-search?query=' + 'q'.repeat(101), 400],
    ['GET', '/api/game/search/?query=ab&query=cd', 400],
    ['GET', '/api/game/public/abc', 404],
    ['GET', '/api/game/public/99999999999999999999', 404],
    ['GET', '/api/game/account/user-game/-1/', 404],
    ['GET', '/api/support/tickets/?per_page=-5', 400],
    ['GET', '/api/support/tickets/?page=1.5', 400],
    ['GET', '/api/support/tickets/abc/', 404],
    ['GET', '/api/notifications/inbox/?page_size=ten', 400],
    ['POST', '/api/notifications/inbox/abc/read/', 404],
    ['GET', '/media/covers/abc.svg', 404],
    ['GET', '/%E0%A4%A', 400],
  ],
}
