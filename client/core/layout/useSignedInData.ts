import { onBeforeUnmount, watch } from 'vue'
import { useChatStore } from '@/social/stores/chat'
import { useFriendsStore } from '@/social/stores/friends'
import { useNotificationsStore } from '@/notifications/store/notifications'
import { useAuthStore } from '../stores/auth'

export const UNREAD_POLL_MS = 30_000

/**
 * While signed in: the navigation bar's badges load once and the unread notification count is
 * polled. Signing out empties them and stops the poll; so does the end of the bar.
 */
export function useSignedInData(pollMs: number = UNREAD_POLL_MS) {
  const auth = useAuthStore()
  const friends = useFriendsStore()
  const chat = useChatStore()
  const notifications = useNotificationsStore()
  let timer: ReturnType<typeof setInterval> | null = null

  function stop() {
    if (timer !== null) clearInterval(timer)
    timer = null
  }

  async function loadFriendRequests() {
    try {
      const result = await friends.fetchFriendRequests()
      if (!result.success) console.error('Failed to load friend requests', result.error)
    } catch (error) {
      console.error('Failed to load friend requests', error)
    }
  }

  async function loadThreads() {
    try {
      await chat.fetchThreads()
      if (chat.error) console.error('Failed to load chat threads', chat.error)
    } catch (error) {
      console.error('Failed to load chat threads', error)
    }
  }

  async function loadUnreadCount() {
    try {
      await notifications.fetchUnreadCount()
    } catch (error) {
      console.error('Failed to load notifications unread count', error)
    }
  }

  function start() {
    stop()
    void loadFriendRequests()
    void loadThreads()
    void loadUnreadCount()
    timer = setInterval(() => void loadUnreadCount(), pollMs)
  }

  watch(
    () => auth.isAuthenticated,
    (signedIn, before) => {
      if (signedIn) start()
      else {
        stop()
        // Nothing to empty before anyone signed in.
        if (before !== undefined) {
          chat.reset()
          notifications.reset()
        }
      }
    },
    { immediate: true },
  )

  onBeforeUnmount(stop)

  return { isPolling: () => timer !== null }
}
