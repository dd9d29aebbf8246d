// The shell's notification operations: the permission state and the operating-system notification.
import { invoke } from './bridge'

export type PermissionAnswer = 'granted' | 'denied' | 'prompt' | 'prompt-with-rationale'

export interface NotificationOptions {
  title?: string
  body?: string
  /** An icon name of the desktop's icon theme or a file path; the program's own icon when absent. */
  icon?: string
}

export function isPermissionGranted(): Promise<boolean | null> {
  return invoke<boolean | null>('notification.notificationPermissionGranted')
}

export function requestPermission(): Promise<PermissionAnswer> {
  return invoke<PermissionAnswer>('notification.requestNotificationPermission')
}

export async function sendNotification(options: NotificationOptions): Promise<void> {
  await invoke<null>('notification.notify', { options: { ...options } })
}
