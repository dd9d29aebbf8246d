// Browser push for this browser: whether it can be offered, the permission, whether a
// subscription exists, and subscribing or unsubscribing with the service's device registration.
// The desktop shell has no push key, so there it is never supported.
import { computed, ref } from 'vue'
import { apiRoots, authJsonHeaders, notificationEndpoints, serviceRequest } from '@/core/api'
import { readRuntimeConfig } from '@/core/configs'
import { currentToken } from '@/core/stores/auth'
import { base64UrlBytes, browserDescription, browserLabel } from '../settings/browser'

export type PushPermission = 'unsupported' | 'default' | 'granted' | 'denied'
export type PushFailure = 'unsupported' | 'not_authenticated' | 'permission_denied' | 'no_service_worker' | 'subscribe_failed' | 'register_failed'

export const PUSH_FAILURE_TEXTS: Record<PushFailure, string> = {
  unsupported: 'Браузер не поддерживает push-уведомления',
  not_authenticated: 'Сначала войди в аккаунт',
  permission_denied: 'Ты запретил push в браузере. Разреши в настройках сайта.',
  no_service_worker: 'Service Worker ещё не активен — обнови страницу',
  subscribe_failed: 'Браузер отказался создать подписку',
  register_failed: 'Не удалось сохранить подписку на сервере',
}

export type PushOutcome = { ok: true } | { ok: false; reason: PushFailure | string }

/** How long to wait for the page's service worker before reporting that there is none. */
const WORKER_WAIT_MS = 5000

function pushKey(): string {
  return readRuntimeConfig().vapidPublicKey
}

function browserOffersPush(): boolean {
  return typeof window !== 'undefined' && 'serviceWorker' in navigator && 'PushManager' in window && 'Notification' in window
}

async function activeWorker(): Promise<ServiceWorkerRegistration | null> {
  const timeout = new Promise<null>((resolve) => setTimeout(() => resolve(null), WORKER_WAIT_MS))
  try {
    return await Promise.race([navigator.serviceWorker.ready, timeout])
  } catch {
    return null
  }
}

async function currentSubscription(): Promise<PushSubscription | null> {
  const registration = await navigator.serviceWorker.getRegistration()
  return (await registration?.pushManager.getSubscription()) ?? null
}

function deviceCall(path: string, body: Record<string, string>): Promise<unknown> {
  return serviceRequest(`${apiRoots.notifications()}${path}`, { method: 'POST', headers: authJsonHeaders(currentToken()), body })
}

export function usePushSubscription() {
  const supported = computed(() => browserOffersPush() && pushKey() !== '')
  const permission = ref<PushPermission>('unsupported')
  const subscribed = ref(false)
  const busy = ref(false)

  async function refresh(): Promise<void> {
    if (!supported.value) {
      permission.value = 'unsupported'
      subscribed.value = false
      return
    }
    permission.value = Notification.permission as PushPermission
    try {
      subscribed.value = (await currentSubscription()) !== null
    } catch (error) {
      console.error('Failed to read the push subscription', error)
      subscribed.value = false
    }
  }

  async function subscribe(): Promise<PushOutcome> {
    if (!supported.value) return { ok: false, reason: 'unsupported' }
    if (!currentToken()) return { ok: false, reason: 'not_authenticated' }
    busy.value = true
    try {
      let answer = Notification.permission
      if (answer === 'default') answer = await Notification.requestPermission()
      if (answer !== 'granted') return { ok: false, reason: 'permission_denied' }
      const registration = await activeWorker()
      if (!registration) return { ok: false, reason: 'no_service_worker' }
      let subscription: PushSubscription
      try {
        subscription =
          (await registration.pushManager.getSubscription()) ??
          (await registration.pushManager.subscribe({ userVisibleOnly: true, applicationServerKey: base64UrlBytes(pushKey()) }))
      } catch (error) {
        console.error('Push subscription refused by the browser', error)
        return { ok: false, reason: 'subscribe_failed' }
      }
      const ua = navigator.userAgent
      try {
        await deviceCall(notificationEndpoints.registerDevice, {
          provider: 'web',
          token: JSON.stringify(subscription),
          platform: browserLabel(ua),
          device_label: browserDescription(ua),
        })
      } catch (error) {
        console.error('Failed to register the push subscription', error)
        await subscription.unsubscribe().catch(() => false)
        return { ok: false, reason: 'register_failed' }
      }
      return { ok: true }
    } catch (error) {
      console.error('Push subscription failed', error)
      return { ok: false, reason: error instanceof Error ? error.message : String(error) }
    } finally {
      busy.value = false
    }
  }

  /**
   * "dropped" only when this browser really dropped its subscription ("none" when there was none);
   * the service is told when signed in.
   */
  async function unsubscribe(): Promise<'none' | 'dropped' | 'failed'> {
    if (!supported.value) return 'none'
    busy.value = true
    try {
      const subscription = await currentSubscription().catch(() => null)
      if (!subscription) return 'none'
      const token = JSON.stringify(subscription)
      let dropped = false
      try {
        dropped = await subscription.unsubscribe()
      } catch (error) {
        console.error('Failed to drop the push subscription', error)
      }
      if (currentToken()) {
        await deviceCall(notificationEndpoints.unregisterDevice, { provider: 'web', token }).catch((error) =>
          console.error('Failed to unregister the push subscription', error),
        )
      }
      return dropped ? 'dropped' : 'failed'
    } finally {
      busy.value = false
    }
  }

  return { supported, permission, subscribed, busy, refresh, subscribe, unsubscribe }
}
