// The notification inbox and its unread counter. The navigation bar polls the counter; the live
// channel and the notification page refresh it and the inbox.
import { defineStore } from 'pinia'
import { ref } from 'vue'
import { apiRoots, authJsonHeaders, notificationEndpoints, serviceRequest } from '@/core/api'
import { createSessionEpoch } from '@/core/async/latest'
import { currentToken } from '@/core/stores/auth'
import { registerUserBoundStore } from '@/core/stores/session'

/** One inbox item as the service sends it. */
export interface NotificationRecord {
  id: number | string
  is_read: boolean
  title: string
  body?: string
  type_code?: string
  type_title?: string
  data?: Record<string, unknown>
  created_at?: string
  [field: string]: unknown
}

export interface NotificationChannels {
  in_app: { connected: boolean }
  email: { connected: boolean; address: string }
  telegram: { connected: boolean }
  push: { connected: boolean }
}

interface InboxAnswer {
  results?: unknown
  count?: unknown
  page?: unknown
  page_size?: unknown
}

/** A count from the service as a number; missing or not a number gives 0. */
function countOf(value: unknown): number {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN
  return Number.isFinite(n) ? n : 0
}

function initialChannels(): NotificationChannels {
  return {
    in_app: { connected: true },
    email: { connected: false, address: '' },
    telegram: { connected: false },
    push: { connected: false },
  }
}

export const useNotificationsStore = defineStore('notifications', () => {
  const unreadCount = ref(0)
  const inbox = ref<NotificationRecord[]>([])
  const inboxTotal = ref(0)
  const inboxPage = ref(1)
  const inboxPageSize = ref(20)
  const loadingInbox = ref(false)
  const loadingUnread = ref(false)
  const initialized = ref(false)
  const error = ref<string | null>(null)
  const lastFetchedAt = ref<number | null>(null)
  const channels = ref<NotificationChannels>(initialChannels())
  const preferences = ref<Record<string, unknown>[]>([])
  const loadingSettings = ref(false)
  const savingSettings = ref(false)
  const settingsError = ref<string | null>(null)
  // Advanced by reset: a count that arrives after a sign-out belongs to the old session.
  const session = createSessionEpoch()

  function call<T>(path: string, query?: Record<string, string | number>): Promise<T> {
    return serviceRequest<T>(`${apiRoots.notifications()}${path}`, { headers: authJsonHeaders(currentToken()), query })
  }

  async function fetchUnreadCount(): Promise<number> {
    if (!currentToken()) {
      unreadCount.value = 0
      return 0
    }
    const stillOurs = session.capture()
    loadingUnread.value = true
    try {
      const answer = await call<InboxAnswer | null>(notificationEndpoints.inbox, { unread: 1, page: 1, page_size: 1 })
      if (!stillOurs()) return unreadCount.value
      unreadCount.value = countOf(answer?.count)
      return unreadCount.value
    } catch (caught) {
      console.error('Failed to fetch notifications unread count:', caught)
      if (stillOurs()) error.value = 'Не удалось загрузить количество уведомлений'
      return unreadCount.value
    } finally {
      if (stillOurs()) loadingUnread.value = false
    }
  }

  function reset() {
    session.advance()
    unreadCount.value = 0
    inbox.value = []
    inboxTotal.value = 0
    inboxPage.value = 1
    // The page size the user last chose outlives the session.
    loadingInbox.value = false
    loadingUnread.value = false
    initialized.value = false
    error.value = null
    lastFetchedAt.value = null
    channels.value = initialChannels()
    preferences.value = []
    loadingSettings.value = false
    savingSettings.value = false
    settingsError.value = null
  }

  return {
    unreadCount,
    inbox,
    inboxTotal,
    inboxPage,
    inboxPageSize,
    loadingInbox,
    loadingUnread,
    initialized,
    error,
    lastFetchedAt,
    channels,
    preferences,
    loadingSettings,
    savingSettings,
    settingsError,
    fetchUnreadCount,
    reset,
  }
})

registerUserBoundStore('notifications', () => useNotificationsStore().reset())
