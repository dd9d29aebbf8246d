// The notifications area: the unread counter of the navigation bar (loaded on sign-in and polled
// while signed in) and the notification start-up of the client.
import { defineArea } from '@/core/areas/area'
import { startNotifications } from './startup'
import { useNotificationsStore } from './store/notifications'

export const UNREAD_POLL_MS = 30_000

async function loadUnreadCount() {
  try {
    await useNotificationsStore().fetchUnreadCount()
  } catch (error) {
    console.error('Failed to load notifications unread count', error)
  }
}

export default defineArea({
  name: 'notifications',
  pages: {
    'user-notifications': () => import('./pages/NotificationsPage.vue'),
  },
  guards: {
    'user-notifications': ['checkauth'],
  },
  startup: startNotifications,
  badges: {
    notifications: () => useNotificationsStore().unreadCount,
  },
  menu: {
    entries: [{ group: 'corner', order: 50, title: 'Уведомления', path: '/user/notifications', icon: 'fa-bell', badge: 'notifications' }],
  },
  signedIn: {
    load: loadUnreadCount,
    poll: { everyMs: UNREAD_POLL_MS, run: loadUnreadCount },
    reset: () => useNotificationsStore().reset(),
  },
})
