// Staff's operations pages: sources, jobs, integrations, money lists and the test sender, called as staff.
import { overlong, type RouteFamily } from './family.js'

const send = { type_code: 'system', channels: ['in_app'], title: 'T', audience: 'me' }

export const adminOps: RouteFamily = {
  name: 'admin-ops',
  account: 'staff',
  bodyRoutes: [
    { method: 'POST', path: () => '/api/admin/notifications-test/audience-preview/', wrongType: { audience: 1 }, missing: { user_query: '1' }, tooLong: { audience: 'specific', user_query: overlong } },
    { method: 'POST', path: () => '/api/admin/notifications-test/send/', wrongType: { ...send, confirm_all_users: 'yes' }, missing: { ...send, title: undefined }, tooLong: { ...send, body: overlong } },
  ],
  addresses: [
    ['GET', '/api/admin/parse/steam/', 400],
    ['GET', '/api/admin/parse/hltb/?flt=broken', 400],
    ['GET', '/api/admin/parse/hltb%3B/', 400],
    ['GET', '/api/admin/payments/?status=paid', 400],
    ['GET', '/api/admin/payments/?user_id=x', 400],
    ['GET', '/api/admin/subscriptions/?status=maybe', 400],
    ['GET', '/api/admin/affiliates/?page=0', 400],
    ['GET', '/api/admin/overview/?_=' + '1'.repeat(21), 400],
    ['POST', '/api/admin/notifications-test/send/', 400],
    ['POST', '/api/admin/notifications-test/audience-preview/', 400],
  ],
}
