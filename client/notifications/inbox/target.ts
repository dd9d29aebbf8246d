// Where a click on an inbox item leads: the page of the thing the notification is about, or
// nowhere (the item is only marked read).
import type { NotificationRecord } from '../store/notifications'

export function notificationTarget(n: Pick<NotificationRecord, 'type_code' | 'data'>): string | null {
  switch (n.type_code) {
    case 'chat_unread_reminder': {
      const thread = n.data?.thread_id
      return (typeof thread === 'number' || typeof thread === 'string') && String(thread) !== ''
        ? `/user/messages/${encodeURIComponent(String(thread))}`
        : null
    }
    case 'friend_request_new':
    case 'friend_request_accepted':
      return '/user/friends'
    default:
      return null
  }
}
