// Which delivery channels reach a user: the Hub itself always, e-mail when the account has an
// address, Telegram once linked (not offered by this service), and each push kind by its
// registered devices: browsers ("web"), the Android app ("fcm") and desktop installations
// ("websocket").
import type { Channel } from './kinds.js'
import type { NotificationRepository } from './repository.js'

const PUSH_PROVIDERS = { push_pwa: 'web', push_android: 'fcm', push_desktop: 'websocket' } as const

export function channelsOf(repo: NotificationRepository, userId: number) {
  const devices = repo.deviceCounts(userId)
  const address = repo.email(userId)
  const push = (provider: string) => {
    const count = devices.get(provider) ?? 0
    return { connected: count > 0, device_count: count }
  }
  const pushPwa = push(PUSH_PROVIDERS.push_pwa)
  return {
    in_app: { connected: true },
    email: { connected: address !== '', address },
    telegram: { connected: false },
    push: { connected: pushPwa.connected },
    push_pwa: pushPwa,
    push_android: push(PUSH_PROVIDERS.push_android),
    push_desktop: push(PUSH_PROVIDERS.push_desktop),
  }
}

export function connectedChannels(channels: ReturnType<typeof channelsOf>): Record<Channel, boolean> {
  return {
    in_app: true,
    push_pwa: channels.push_pwa.connected,
    push_android: channels.push_android.connected,
    push_desktop: channels.push_desktop.connected,
    email: channels.email.connected,
    telegram: channels.telegram.connected,
  }
}
