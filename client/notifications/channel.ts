// The live notification channel: one socket while a session exists. Every frame of type
// "notification" is a hint to refresh the unread counter, and inside the desktop shell it also
// becomes an operating-system notification.
import { watch } from 'vue'
import { apiRoots, notificationEndpoints, serviceRequest } from '@/core/api'
import { doublingDelay, useReconnectingSocket } from '@/core/composables/useReconnectingSocket'
import { detectDesktopShell, getInstallationId, notificationSocketUrl, platformLabel } from '@/core/configs'
import { sendNotification } from '@/core/desktop/notification'
import { currentToken, useAuthStore } from '@/core/stores/auth'
import { useNotificationsStore } from './store/notifications'

export const DEVICE_LABEL = 'Вантор Десктоп'
const NOTIFICATION_RETRY = doublingDelay({ capMs: 60_000 })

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
  if (detectDesktopShell()) {
    try {
      await sendNotification({ title: textOf(frame.title) || 'Вантор', body: textOf(frame.body) })
      console.log('[notifications-ws] desktop notification shown')
    } catch (error) {
      console.error('[notifications-ws] desktop notification failed', error)
    }
  }
  await useNotificationsStore().fetchUnreadCount()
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

/** Tells the service that this desktop installation receives notifications; a failure changes nothing. */
export async function registerDesktopDevice(): Promise<void> {
  try {
    await serviceRequest(`${apiRoots.notifications()}${notificationEndpoints.registerDevice}`, {
      method: 'POST',
      body: { provider: 'websocket', token: getInstallationId(), platform: platformLabel(), device_label: DEVICE_LABEL },
    })
  } catch (error) {
    console.error('Failed to register the desktop device for notifications', error)
  }
}

/** With a token: (inside the shell) register the device, then connect. Without one: close. */
export async function applySessionRule(): Promise<void> {
  if (!currentToken()) {
    notificationSocket.disconnect(1000, 'logout')
    return
  }
  if (detectDesktopShell()) await registerDesktopDevice()
  notificationSocket.connect()
}

let watching = false

/** The first application completes before the client mounts; later ones follow every token change. */
export async function startNotificationChannel(): Promise<void> {
  await applySessionRule()
  if (watching) return
  watching = true
  watch(
    () => useAuthStore().accessToken,
    () => void applySessionRule(),
  )
}
