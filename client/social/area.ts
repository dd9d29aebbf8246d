// The social area: friends and conversations, with their two stores, the navigation bar's badges
// and the loads that fill them on sign-in.
import { defineArea } from '@/core/areas/area'
import { prefetchOnArrival as prefetchThread } from './chat/threadPrefetch'
import { useChatStore } from './stores/chat'
import { useFriendsStore } from './stores/friends'

async function loadFriendRequests() {
  try {
    const result = await useFriendsStore().fetchFriendRequests()
    if (!result.success) console.error('Failed to load friend requests', result.error)
  } catch (error) {
    console.error('Failed to load friend requests', error)
  }
}

async function loadThreads() {
  const chat = useChatStore()
  try {
    await chat.fetchThreads()
    if (chat.error) console.error('Failed to load chat threads', chat.error)
  } catch (error) {
    console.error('Failed to load chat threads', error)
  }
}

export default defineArea({
  name: 'social',
  pages: {
    'user-friends': () => import('./friends/FriendsPage.vue'),
    'user-messages': () => import('./messages/pages/MessagesPage.vue'),
    'user-messages-threadId': () => import('./messages/pages/ThreadPage.vue'),
  },
  // A conversation's newest page loads while the page's code does.
  prefetch: { 'user-messages-threadId': prefetchThread },
  guards: {
    'user-friends': ['checkauth'],
    'user-messages': ['checkauth'],
    'user-messages-threadId': ['checkauth'],
  },
  badges: {
    friendRequests: () => useFriendsStore().incomingRequestsCount,
    messages: () => useChatStore().totalUnread,
  },
  menu: {
    entries: [
      { group: 'corner', order: 30, title: 'Друзья', path: '/user/friends', icon: 'fa-user-group', badge: 'friendRequests' },
      { group: 'corner', order: 40, title: 'Сообщения', path: '/user/messages', icon: 'fa-comments', badge: 'messages' },
    ],
  },
  signedIn: {
    load: () => Promise.all([loadFriendRequests(), loadThreads()]).then(() => undefined),
    reset: () => useChatStore().reset(),
  },
})
