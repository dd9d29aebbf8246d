import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useAuthStore } from '@/core/stores/auth'
import { installWidgets } from '@/core/ui/widgets'
import { freshStoreLayer } from '../../../tests/support/pinia'
import { withTestServer } from '../../../tests/support/testServer'
import NotificationsTestPage from './NotificationsTestPage.vue'

const server = withTestServer()
const META = {
  types: [
    { code: 'friend_request_new', title: 'Заявки в друзья', is_active: true },
    { code: 'marketing_news', title: 'Новости', is_active: false },
  ],
  channels: [
    { code: 'in_app', label: 'Внутри Хаба' },
    { code: 'email', label: 'Email' },
  ],
}

let mounted: VueWrapper | null = null
beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {})
  server.on('GET /api/admin/notifications-test/meta/', { status: 200, body: META })
})
afterEach(() => {
  mounted?.unmount()
  mounted = null
})

async function openPage(): Promise<VueWrapper> {
  const pinia = freshStoreLayer()
  useAuthStore().setToken('staff-token')
  const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: NotificationsTestPage }] })
  await router.push('/user/admin/notifications-test')
  mounted = mount({ template: '<RouterView />' }, { global: { plugins: [pinia, router, { install: installWidgets }] }, attachTo: document.body })
  await vi.waitFor(() => expect(mounted!.find('form').exists()).toBe(true))
  return mounted
}
const sendButton = (w: VueWrapper) => w.findAll('button').find((b) => b.text().includes('Отправить тест'))!
const countButton = (w: VueWrapper) => w.findAll('button').find((b) => b.text().includes('Посчитать аудиторию'))!
const choose = async (w: VueWrapper, audience: string) => {
  await w.find(`#audience-${audience}`).setValue(true)
  await flushPromises()
}

describe('test notification sender', () => {
  it('drops a count that answers after the audience changed', async () => {
    server.on('POST /api/admin/notifications-test/audience-preview/', { status: 200, body: { count: 350, preview: [] }, delayMs: 300 })
    const w = await openPage()
    await choose(w, 'all')
    await countButton(w).trigger('click')
    await vi.waitFor(() => expect(server.received.some((r) => r.path.includes('audience-preview'))).toBe(true))
    await choose(w, 'specific')
    await w.find('#test-users').setValue('ivan')
    await new Promise((r) => setTimeout(r, 450))
    await flushPromises()
    expect(w.text()).not.toContain('Найдено:')
    expect(sendButton(w).attributes('disabled')).toBeUndefined()
  })

  it('holds back a confirmed send to everyone once it counted more than 200, until the audience changes', async () => {
    server.on('POST /api/admin/notifications-test/audience-preview/', {
      status: 200,
      body: { count: 350, preview: [{ id: 1, nickname: 'ivan' }, { id: 2, nickname: null }] },
    })
    const w = await openPage()
    await choose(w, 'all')
    await countButton(w).trigger('click')
    await vi.waitFor(() => expect(w.text()).toContain('Найдено: 350 юзер(ов).'))
    expect(w.text()).toContain('Первые: ivan, #2 … и ещё 348')
    expect(w.text()).toContain('Слишком много для теста (лимит 200)')
    await w.find('#confirm-all').setValue(true)
    await flushPromises()
    expect(sendButton(w).attributes('disabled')).toBeDefined()
    await choose(w, 'me')
    expect(w.text()).not.toContain('Найдено:')
    expect(sendButton(w).attributes('disabled')).toBeUndefined()
  })

  it('sends the starting form and shows the result, or the service’s reason after "Ошибка:"', async () => {
    server.on('POST /api/admin/notifications-test/send/', {
      status: 200,
      body: {
        users_processed: 1,
        sent_count: 1,
        per_channel: { in_app: { sent: 1, skipped: 0, failed: 0 } },
        details: [{ user_id: 5, event_id: 91, deliveries: [{ channel: 'in_app', status: 'sent', last_error: null }] }],
      },
    })
    const w = await openPage()
    await w.find('form').trigger('submit')
    await vi.waitFor(() => expect(w.text()).toContain('Обработано юзеров: 1, успешных доставок: 1.'))
    const sent = server.received.find((r) => r.path.includes('/send/'))!
    expect(JSON.parse(sent.body)).toEqual({
      type_code: 'friend_request_new',
      title: 'Тест уведомления',
      body: 'Это тестовая нотификация из админки.',
      channels: ['in_app'],
      audience: 'me',
      user_query: '',
      confirm_all_users: false,
    })
    expect(w.text()).toContain('Внутри Хаба')
    expect(w.text()).toContain('in_app: sent')

    server.on('POST /api/admin/notifications-test/send/', { status: 400, body: { detail: 'Слишком много', error: 'Слишком много получателей' } })
    await w.find('form').trigger('submit')
    await vi.waitFor(() => expect(w.text()).toContain('Ошибка: Слишком много получателей'))
    expect(w.text()).not.toContain('Обработано юзеров')
  })
})
