import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h } from 'vue'
import { useAuthStore } from '@/core/stores/auth'
import ToastHost from '@/core/ui/ToastHost.vue'
import { installWidgets } from '@/core/ui/widgets'
import { freshStoreLayer } from '@/tests/support/pinia'
import { withTestServer } from '@/tests/support/testServer'
import NotificationSettingsTab from './NotificationSettingsTab.vue'


// The machine may be busy with other suites: a slow answer is not a failure.
const waitFor = <T,>(check: () => T) => vi.waitFor(check, { timeout: 10_000 })
const server = withTestServer()

const kind = (code: string, extra: Record<string, unknown> = {}) => ({
  code, title: `Вид ${code}`, description: '', category: 'social', priority: 'normal', allow_user_disable: true,
  in_app: true, push_pwa: false, push_android: false, push_desktop: true, email: false, telegram: false, digest_mode: 'instant', ...extra,
})
const SETTINGS = {
  channels: {
    in_app: { connected: true },
    email: { connected: true, address: 'player@vantor.local' },
    telegram: { connected: false },
    push_pwa: { connected: false, device_count: 0 },
    push_android: { connected: false, device_count: 0 },
    push_desktop: { connected: true, device_count: 2 },
  },
  preferences: [kind('friend_request_new'), kind('marketing_news'), kind('system', { allow_user_disable: false })],
}

const patches = () => server.received.filter((r) => r.method === 'PATCH').map((r) => JSON.parse(r.body) as Record<string, unknown>[])
const switchOf = (w: VueWrapper, code: string, key: string) => w.find<HTMLInputElement>(`#kind-${code}-${key}`)
async function flip(w: VueWrapper, code: string, key: string) {
  await switchOf(w, code, key).trigger('click')
}

async function openTab(): Promise<VueWrapper> {
  const pinia = freshStoreLayer()
  useAuthStore().setToken('tok-1')
  const Host = defineComponent({ render: () => [h(NotificationSettingsTab), h(ToastHost)] })
  const w = mount(Host, { global: { plugins: [pinia, { install: installWidgets }] }, attachTo: document.body })
  await waitFor(() => expect(w.find('[data-testid="kind-system"]').exists()).toBe(true))
  await flushPromises()
  return w
}

beforeEach(() => {
  for (const level of ['log', 'warn', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => {})
  server.on('GET /api/notifications/settings/', { status: 200, body: SETTINGS })
})
afterEach(() => {
  document.body.innerHTML = ''
  vi.useRealTimers()
  vi.restoreAllMocks()
})

describe('the notification settings tab', () => {
  it('shows the channels, locks what may not move, and offers no push inside a client without a push key', async () => {
    const w = await openTab()
    expect(w.text()).toContain('player@vantor.local')
    expect(w.find('[data-testid="channel-push_desktop"]').text()).toContain('Подключено (2)')
    expect(w.find('[data-testid="channel-push_android"]').text()).toContain('Установи приложение и разреши уведомления.')
    expect(w.find('[data-testid="channel-push_pwa"]').text()).toContain('Этот браузер не поддерживает push.')
    const disabled = (code: string, key: string) => switchOf(w, code, key).element.disabled
    expect([disabled('system', 'in_app'), disabled('friend_request_new', 'telegram'), disabled('friend_request_new', 'email'), disabled('friend_request_new', 'in_app')]).toEqual([true, true, false, false])
    // Digest only for the two kinds that have one.
    expect(w.find('[data-testid="kind-marketing_news"]').text()).toContain('Частота')
    expect(w.find('[data-testid="kind-friend_request_new"]').text()).not.toContain('Частота')
    w.unmount()
  })

  it('saves two edits within a second once, as the bare list of reduced records', async () => {
    server.on('PATCH /api/notifications/preferences/', (r) => ({ status: 200, body: JSON.parse(r.body).map((p: { code: string }) => ({ ...kind(p.code), ...p })) }))
    const w = await openTab()
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
    await flip(w, 'friend_request_new', 'in_app')
    await vi.advanceTimersByTimeAsync(500)
    await flip(w, 'friend_request_new', 'email')
    await vi.advanceTimersByTimeAsync(999)
    expect(patches()).toHaveLength(0)
    await vi.advanceTimersByTimeAsync(1)
    await waitFor(() => expect(patches()).toHaveLength(1))
    const sent = patches()[0]
    expect(sent.map((p) => p.code)).toEqual(['friend_request_new', 'marketing_news', 'system'])
    expect(sent[0]).toEqual({ code: 'friend_request_new', in_app: false, push_pwa: false, push_android: false, push_desktop: true, email: true, telegram: false, digest_mode: 'instant' })
    await vi.advanceTimersByTimeAsync(5000)
    expect(patches()).toHaveLength(1)
    w.unmount()
  })

  it('saves an edit made during a save after it, without the first answer undoing it', async () => {
    server.on('PATCH /api/notifications/preferences/', (r) => ({
      status: 200,
      body: JSON.parse(r.body).map((p: { code: string }) => ({ ...kind(p.code), ...p })),
      delayMs: 300,
    }))
    const w = await openTab()
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
    await flip(w, 'friend_request_new', 'in_app')
    await vi.advanceTimersByTimeAsync(1000)
    await waitFor(() => expect(patches()).toHaveLength(1))
    await flip(w, 'marketing_news', 'in_app')
    await vi.advanceTimersByTimeAsync(1000)
    // The first answer arrives while the second edit waits for it.
    await waitFor(() => expect(patches()).toHaveLength(2))
    expect(switchOf(w, 'marketing_news', 'in_app').element.checked).toBe(false)
    expect(patches()[1].find((p) => p.code === 'marketing_news')!.in_app).toBe(false)
    expect(patches()[1].find((p) => p.code === 'friend_request_new')!.in_app).toBe(false)
    w.unmount()
  })

  it('shows a refused save by kind and field, keeping the user\'s values', async () => {
    server.on('PATCH /api/notifications/preferences/', {
      status: 400,
      body: { detail: 'x', errors: [{ code: 'friend_request_new', field: 'in_app', detail: 'нельзя' }] },
    })
    const w = await openTab()
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
    await flip(w, 'friend_request_new', 'in_app')
    await vi.advanceTimersByTimeAsync(1000)
    await waitFor(() => expect(w.find('[role="alert"]').exists()).toBe(true))
    expect(w.find('[role="alert"]').text()).toBe('friend_request_new: Внутри Хаба — нельзя')
    expect(switchOf(w, 'friend_request_new', 'in_app').element.checked).toBe(false)
    w.unmount()
  })

  it('says so when the settings cannot be loaded', async () => {
    server.on('GET /api/notifications/settings/', { status: 500, body: {} })
    const pinia = freshStoreLayer()
    useAuthStore().setToken('tok-1')
    const w = mount(NotificationSettingsTab, { global: { plugins: [pinia, { install: installWidgets }] }, attachTo: document.body })
    await waitFor(() => expect(w.text()).toContain('Не удалось загрузить настройки уведомлений. Попробуй обновить страницу.'))
    expect(w.find('.kind-card').exists()).toBe(false)
    w.unmount()
  })
})
