// The live notification channel: one socket while a session exists. Every frame of type
// "notification" is a hint to refresh the unread counter and the inbox, and inside the desktop
// shell it also becomes an operating-system notification. The socket's address carries the token,
// so it is never written to the console.
import { watch } from 'vue'
import { apiRoots, notificationEndpoints, serviceRequest } from '@/core/api'
import { doublingDelay, useReconnectingSocket } from '@/core/composables/useReconnectingSocket'
import { detectDesktopShell, getInstallationId, notificationSocketUrl, platformLabel, useDesktopShell } from '@/core/configs'
import { currentToken, useAuthStore } from '@/core/stores/auth'
import { useNotificationsStore } from './store/notifications'

export const DEVICE_LABEL = 'Вантор Десктоп'
const NOTIFICATION_RETRY = doublingDelay({ capMs: 60_000 })
/** How long the start-up waits for the device registration before the client mounts anyway. */
export const REGISTRATION_WAIT_MS = 4000

interface Frame {
  type?: unknown
  title?: unknown
  body?: unknown
}

function textOf(value: unknown): string {
  return typeof value === 'string' ? value : ''
}

async function onFrame(text: string): Promise<void> {
  console.log('[notifications-ws] message', text)
  let frame: Frame
  try {
    frame = JSON.parse(text) as Frame
  } catch {
    console.warn('[notifications-ws] bad message')
    return
  }
  if (frame === null || typeof frame !== 'object' || frame.type !== 'notification') return
  const shell = useDesktopShell()
  if (shell.isDesktopShell) {
    const shown = await shell.showNotification(textOf(frame.title) || 'Вантор', textOf(frame.body))
    console.log('[notifications-ws] desktop notification shown:', shown)
  }
  const store = useNotificationsStore()
  await store.fetchUnreadCount()
  if (store.initialized) void store.reloadFirstPage()
}

export const notificationSocket = useReconnectingSocket({
  url: () => {
    const token = currentToken()
    return token ? notificationSocketUrl(token) : null
  },
  retryDelay: NOTIFICATION_RETRY,
  retryWhenCreateFails: true,
  label: 'notifications-ws',
  onOpen: () => console.log('[notifications-ws] connected'),
  onMessage: (event) => void onFrame(String(event.data)),
  onError: () => console.error('Notifications WS error'),
  onCreateError: () => console.error('Notifications WS create failed'),
})

/**
 * Tells the service that this desktop installation receives notifications; a failure changes
 * nothing. Given `waitMs`, the request is abandoned after that long.
 */
export async function registerDesktopDevice(waitMs?: number): Promise<void> {
  const abort = new AbortController()
  const timer = waitMs === undefined ? null : setTimeout(() => abort.abort(), waitMs)
  try {
    await serviceRequest(`${apiRoots.notifications()}${notificationEndpoints.registerDevice}`, {
      method: 'POST',
      body: { provider: 'websocket', token: getInstallationId(), platform: platformLabel(), device_label: DEVICE_LABEL },
      signal: abort.signal,
    })
  } catch (error) {
    console.error('Failed to register the desktop device for notifications', abort.signal.aborted ? 'timed out' : error)
  } finally {
    if (timer !== null) clearTimeout(timer)
  }
}

/** With a token: (inside the shell) register the device, then connect. Without one: close. */
export async function applySessionRule(registrationWaitMs?: number): Promise<void> {
  if (!currentToken()) {
    notificationSocket.disconnect(1000, 'logout')
    return
  }
  if (detectDesktopShell()) await registerDesktopDevice(registrationWaitMs)
  // A sign-out during the registration already closed the socket: do not open it for no one.
  if (currentToken()) notificationSocket.connect()
}

let watching = false

/** The first application completes before the client mounts; later ones follow every token change. */
export async function startNotificationChannel(): Promise<void> {
  // An unreachable service must not hold the client's start-up.
  await applySessionRule(REGISTRATION_WAIT_MS)
  if (watching) return
  watching = true
  watch(
    () => useAuthStore().accessToken,
    () => void applySessionRule(),
  )
}
