// Staff's reads of players, friendships, comments, chats and achievements: filters out of their
// range, ids that are not ids, and records that do not exist.
import type { RouteFamily } from './family.js'

export const adminUsers: RouteFamily = {
  name: 'admin-users',
  account: 'staff',
  addresses: [
    ['GET', '/api/admin/users/?platform=psn', 400],
    ['GET', '/api/admin/users/?is_active=yes', 400],
    ['GET', '/api/admin/users/?with_subscription=false', 400],
    ['GET', '/api/admin/users/abc/', 400],
    ['GET', '/api/admin/users/-1/games/', 400],
    ['GET', '/api/admin/users/999999/', 404],
    ['GET', '/api/admin/users/999999/payments/', 404],
    ['GET', '/api/admin/users/1/games/?page_size=0', 400],
    ['GET', '/api/admin/friendships/?status=FRIENDS', 400],
    ['GET', '/api/admin/achievement-comments/?achievement_id=x', 400],
    ['GET', '/api/admin/achievement-comments/?author_id=1&author_id=2', 400],
    ['GET', '/api/admin/chat/threads/?type=CHANNEL', 400],
    ['GET', '/api/admin/chat/threads/1.5/', 400],
    ['GET', '/api/admin/chat/threads/999999/messages/', 404],
    ['GET', '/api/admin/achievements-list/?unconfirmed=1', 400],
    ['GET', '/api/admin/achievements-list/?search=' + 's'.repeat(201), 400],
  ],
}
