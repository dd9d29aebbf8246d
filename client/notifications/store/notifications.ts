// The notification inbox, its unread counter and the delivery settings. The navigation bar polls
// the counter; the live channel and the notification page refresh it and the inbox.
import { defineStore } from 'pinia'
import { ref } from 'vue'
import { apiRoots, authJsonHeaders, notificationEndpoints, serviceRequest, type HttpMethod } from '@/core/api'
import { createLatest, createSessionEpoch, isAbortFailure } from '@/core/async/latest'
import { countOf } from '@/core/format'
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

/** The error text of a failed inbox load (the counter's failure has its own). */
const INBOX_FAILED = 'Не удалось загрузить уведомления'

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

interface SettingsAnswer {
  channels?: Record<string, { connected?: unknown; address?: unknown } | undefined>
  preferences?: unknown
  [field: string]: unknown
}

export interface InboxQuery {
  page?: number
  pageSize?: number
  unreadOnly?: boolean
  append?: boolean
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
  /** The filter of the last inbox load, so that a reload the page did not ask for keeps it. */
  const inboxUnreadOnly = ref(false)
  const loadingInbox = ref(false)
  const loadingUnread = ref(false)
  const initialized = ref(false)
  const error = ref<string | null>(null)
  /** The failure of the last inbox load alone: a failed count, answering later, must not hide it. */
  const inboxError = ref<string | null>(null)
  const lastFetchedAt = ref<number | null>(null)
  const channels = ref<NotificationChannels>(initialChannels())
  const preferences = ref<Record<string, unknown>[]>([])
  const loadingSettings = ref(false)
  const savingSettings = ref(false)
  const settingsError = ref<string | null>(null)
  // Advanced by reset: a count that arrives after a sign-out belongs to the old session.
  const session = createSessionEpoch()
  // The inbox shows one filter at a time: an answer for a filter the user already left is dropped.
  const inboxLoads = createLatest()

  function call<T>(path: string, options: { method?: HttpMethod; query?: Record<string, string | number>; body?: unknown; signal?: AbortSignal } = {}): Promise<T> {
    return serviceRequest<T>(`${apiRoots.notifications()}${path}`, { headers: authJsonHeaders(currentToken()), ...options })
  }

  async function fetchUnreadCount(): Promise<number> {
    if (!currentToken()) {
      unreadCount.value = 0
      return 0
    }
    const stillOurs = session.capture()
    loadingUnread.value = true
    try {
      const answer = await call<InboxAnswer | null>(notificationEndpoints.inbox, { query: { unread: 1, page: 1, page_size: 1 } })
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

  async function fetchInbox({ page = 1, pageSize = 20, unreadOnly = false, append = false }: InboxQuery = {}): Promise<NotificationRecord[]> {
    if (!currentToken()) {
      inbox.value = []
      return inbox.value
    }
    const stillOurs = session.capture()
    const ticket = inboxLoads.start()
    const current = () => stillOurs() && ticket.isCurrent()
    loadingInbox.value = true
    error.value = null
    inboxError.value = null
    try {
      const query: Record<string, number> = { page, page_size: pageSize }
      if (unreadOnly) query.unread = 1
      const answer = await call<InboxAnswer | null>(notificationEndpoints.inbox, { query, signal: ticket.signal })
      if (!current()) return inbox.value
      const results = Array.isArray(answer?.results) ? (answer.results as NotificationRecord[]) : []
      inbox.value = append ? [...inbox.value, ...results] : results
      inboxTotal.value = answer?.count === undefined ? inbox.value.length : countOf(answer.count)
      inboxPage.value = answer?.page === undefined ? page : countOf(answer.page) || page
      inboxPageSize.value = answer?.page_size === undefined ? pageSize : countOf(answer.page_size) || pageSize
      inboxUnreadOnly.value = unreadOnly
      initialized.value = true
      lastFetchedAt.value = Date.now()
      return inbox.value
    } catch (caught) {
      if (isAbortFailure(caught, ticket.signal) || !current()) return inbox.value
      console.error('Failed to fetch notifications inbox:', caught)
      error.value = INBOX_FAILED
      inboxError.value = INBOX_FAILED
      return inbox.value
    } finally {
      if (current()) loadingInbox.value = false
    }
  }

  async function fetchSummary({ force = false, pageSize = 8 }: { force?: boolean; pageSize?: number } = {}): Promise<void> {
    if (!force && initialized.value) return
    await Promise.all([fetchUnreadCount(), fetchInbox({ page: 1, pageSize })])
  }

  async function refreshSummary(pageSize = 8): Promise<void> {
    await Promise.all([fetchUnreadCount(), fetchInbox({ page: 1, pageSize })])
  }

  /**
   * The first page again with the filter and size last shown: what the live channel does when a
   * notification arrives, so a page showing only unread items never gets read ones.
   */
  function reloadFirstPage(): Promise<NotificationRecord[]> {
    return fetchInbox({ page: 1, pageSize: inboxPageSize.value || 20, unreadOnly: inboxUnreadOnly.value })
  }

  async function markAsRead(id: number | string | null | undefined): Promise<boolean> {
    if (!currentToken() || id === null || id === undefined || String(id) === '') return false
    const stillOurs = session.capture()
    try {
      await call(notificationEndpoints.markRead(id), { method: 'POST' })
    } catch (caught) {
      console.error('Failed to mark notification as read:', caught)
      return false
    }
    if (!stillOurs()) return true
    const item = inbox.value.find((n) => String(n.id) === String(id))
    if (item && !item.is_read) {
      item.is_read = true
      unreadCount.value = Math.max(0, unreadCount.value - 1)
    }
    return true
  }

  async function markAllAsRead(): Promise<number> {
    if (!currentToken()) return 0
    const stillOurs = session.capture()
    try {
      const answer = await call<{ updated?: unknown } | null>(notificationEndpoints.readAll, { method: 'POST' })
      if (stillOurs()) {
        unreadCount.value = 0
        for (const item of inbox.value) item.is_read = true
      }
      return countOf(answer?.updated)
    } catch (caught) {
      console.error('Failed to mark all notifications as read:', caught)
      return 0
    }
  }

  function applyChannels(answer: SettingsAnswer['channels']) {
    const c = answer ?? {}
    channels.value = {
      in_app: { connected: c.in_app?.connected !== false },
      email: { connected: c.email?.connected === true, address: typeof c.email?.address === 'string' ? c.email.address : '' },
      telegram: { connected: c.telegram?.connected === true },
      push: { connected: c.push?.connected === true },
    }
  }

  async function fetchSettings(): Promise<SettingsAnswer | null> {
    if (!currentToken()) return null
    const stillOurs = session.capture()
    loadingSettings.value = true
    settingsError.value = null
    try {
      const answer = (await call<SettingsAnswer | null>(notificationEndpoints.settings)) ?? {}
      if (!stillOurs()) return null
      applyChannels(answer.channels)
      preferences.value = Array.isArray(answer.preferences) ? (answer.preferences as Record<string, unknown>[]) : []
      return answer
    } catch (caught) {
      console.error('Failed to fetch notification settings:', caught)
      if (stillOurs()) settingsError.value = 'Не удалось загрузить настройки уведомлений'
      return null
    } finally {
      if (stillOurs()) loadingSettings.value = false
    }
  }

  /** Saves delivery choices; a failure is shown here and also passed on to the caller. */
  async function patchPreferences(items: Record<string, unknown>[]): Promise<unknown> {
    if (!currentToken()) return null
    const stillOurs = session.capture()
    savingSettings.value = true
    settingsError.value = null
    try {
      const answer = await call<unknown>(notificationEndpoints.preferences, { method: 'PATCH', body: { items } })
      if (stillOurs() && Array.isArray(answer)) preferences.value = answer as Record<string, unknown>[]
      return answer
    } catch (caught) {
      console.error('Failed to patch notification preferences:', caught)
      if (stillOurs()) settingsError.value = 'Не удалось сохранить настройки'
      throw caught
    } finally {
      if (stillOurs()) savingSettings.value = false
    }
  }

  async function resetPreferences(): Promise<unknown> {
    if (!currentToken()) return null
    const stillOurs = session.capture()
    savingSettings.value = true
    settingsError.value = null
    try {
      await call(notificationEndpoints.preferencesReset, { method: 'POST' })
    } catch (caught) {
      console.error('Failed to reset notification preferences:', caught)
      if (stillOurs()) settingsError.value = 'Не удалось сбросить настройки'
      throw caught
    } finally {
      if (stillOurs()) savingSettings.value = false
    }
    return stillOurs() ? fetchSettings() : null
  }

  function reset() {
    session.advance()
    inboxLoads.cancel()
    unreadCount.value = 0
    inbox.value = []
    inboxTotal.value = 0
    inboxPage.value = 1
    // The page size the user last chose outlives the session.
    inboxUnreadOnly.value = false
    loadingInbox.value = false
    loadingUnread.value = false
    initialized.value = false
    error.value = null
    inboxError.value = null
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
    inboxUnreadOnly,
    loadingInbox,
    loadingUnread,
    initialized,
    error,
    inboxError,
    lastFetchedAt,
    channels,
    preferences,
    loadingSettings,
    savingSettings,
    settingsError,
    fetchUnreadCount,
    fetchInbox,
    fetchSummary,
    refreshSummary,
    reloadFirstPage,
    markAsRead,
    markAllAsRead,
    fetchSettings,
    patchPreferences,
    resetPreferences,
    reset,
  }
})

registerUserBoundStore('notifications', () => useNotificationsStore().reset())
