import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { useAuthStore } from '@/core/stores/auth'
import { freshStoreLayer } from '@/tests/support/pinia'
import { useServiceBase, withTestServer } from '@/tests/support/testServer'
import { usePushSubscription } from './usePushSubscription'

const server = withTestServer()

/** A browser with push: one service worker whose subscription drops (or refuses to) as told. */
function browserWithPush(options: { subscribed: boolean; dropWorks: boolean }) {
  const subscription = {
    toJSON: () => ({ endpoint: 'https://push.example/1', keys: { p256dh: 'k', auth: 'a' } }),
    unsubscribe: vi.fn(async () => options.dropWorks),
  }
  let current: typeof subscription | null = options.subscribed ? subscription : null
  const pushManager = {
    getSubscription: async () => current,
    subscribe: vi.fn(async () => (current = subscription)),
  }
  const registration = { pushManager }
  vi.stubGlobal('PushManager', function PushManager() {})
  vi.stubGlobal('Notification', { permission: 'granted', requestPermission: async () => 'granted' })
  Object.defineProperty(navigator, 'serviceWorker', {
    configurable: true,
    value: { ready: Promise.resolve(registration), getRegistration: async () => registration },
  })
  return { subscription, pushManager }
}

beforeEach(() => {
  freshStoreLayer()
  useServiceBase(server.base, { vapidPublicKey: 'AQID' })
  useAuthStore().setToken('tok-1')
  for (const level of ['log', 'warn', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => {})
})
afterEach(() => {
  delete (navigator as { serviceWorker?: unknown }).serviceWorker
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

const deviceCalls = () => server.received.filter((r) => r.path.startsWith('/api/notifications/devices/')).map((r) => [r.path, JSON.parse(r.body)])

describe('browser push', () => {
  it('subscribes with the decoded key and registers the subscription as a web device', async () => {
    server.on('POST /api/notifications/devices/register/', { status: 200, body: { success: true } })
    const { pushManager } = browserWithPush({ subscribed: false, dropWorks: true })
    expect(await usePushSubscription().subscribe()).toEqual({ ok: true })
    expect([...(pushManager.subscribe.mock.calls[0] as unknown as [{ applicationServerKey: Uint8Array }])[0].applicationServerKey]).toEqual([1, 2, 3])
    expect(deviceCalls()).toEqual([
      ['/api/notifications/devices/register/', expect.objectContaining({ provider: 'web', token: expect.stringContaining('push.example') })],
    ])
  })

  it('drops the new subscription again when the service does not take it', async () => {
    server.on('POST /api/notifications/devices/register/', { status: 500, body: {} })
    const { subscription } = browserWithPush({ subscribed: false, dropWorks: true })
    expect(await usePushSubscription().subscribe()).toEqual({ ok: false, reason: 'register_failed' })
    expect(subscription.unsubscribe).toHaveBeenCalledOnce()
  })

  it.each([
    ['the browser drops it', true, 'dropped'],
    ['the browser keeps it', false, 'failed'],
  ])('reports an unsubscribe as done only when %s, and tells the service either way', async (_name, dropWorks, result) => {
    server.on('POST /api/notifications/devices/unregister/', { status: 200, body: { success: true } })
    browserWithPush({ subscribed: true, dropWorks })
    expect(await usePushSubscription().unsubscribe()).toBe(result)
    expect(deviceCalls().map(([path]) => path)).toEqual(['/api/notifications/devices/unregister/'])
  })

  it('is not offered without a push key, as in the desktop shell', async () => {
    browserWithPush({ subscribed: false, dropWorks: true })
    useServiceBase(server.base, { vapidPublicKey: '' })
    const push = usePushSubscription()
    expect(push.supported.value).toBe(false)
    expect(await push.subscribe()).toEqual({ ok: false, reason: 'unsupported' })
  })
})
