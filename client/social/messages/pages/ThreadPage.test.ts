import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter, RouterView } from 'vue-router'
import { useAuthStore } from '@/core/stores/auth'
import { useUserStore } from '@/core/stores/user'
import { installWidgets } from '@/core/ui/widgets'
import { FakeSocket } from '../../../tests/support/fakeSocket'
import { freshStoreLayer } from '../../../tests/support/pinia'
import { withTestServer } from '../../../tests/support/testServer'
import { MAX_MESSAGE_LENGTH, TOO_LONG } from '../../chat/limits'
import ThreadPage from './ThreadPage.vue'

const server = withTestServer()
const ME = 1
const THREAD = 5

const mounted: VueWrapper[] = []

/** Opens the conversation as a fresh load of the page does: a new store layer over the same storage. */
async function openPage({ connected }: { connected: boolean }): Promise<VueWrapper> {
  const pinia = freshStoreLayer()
  useAuthStore().setToken('tok-1')
  useUserStore().setUser({ user_id: ME, nickname: 'player' })
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [
      { path: '/user/messages/:threadId', component: ThreadPage },
      { path: '/:any(.*)*', component: { render: () => null } },
    ],
  })
  await router.push(`/user/messages/${THREAD}`)
  const wrapper = mount(RouterView, { global: { plugins: [pinia, router, { install: installWidgets }] }, attachTo: document.body })
  mounted.push(wrapper)
  await vi.waitFor(() => expect(wrapper.find('[data-testid="thread-title"]').text()).toBe('nightowl'), { timeout: 5000 })
  if (connected) FakeSocket.last().open()
  await flushPromises()
  return wrapper
}

const input = (w: VueWrapper) => w.find<HTMLTextAreaElement>('[data-testid="composer-text"]')
async function type(w: VueWrapper, text: string) {
  await input(w).setValue(text)
}
async function pressEnter(w: VueWrapper) {
  await input(w).trigger('keydown', { key: 'Enter' })
  await flushPromises()
}
const bubbles = (w: VueWrapper) =>
  w.findAll('[data-testid="outgoing"]').map((b) => [b.find('.message-item__text').text(), b.find('[data-testid="delivery"]').text()])

beforeEach(() => {
  localStorage.clear()
  FakeSocket.made = []
  vi.stubGlobal('WebSocket', FakeSocket)
  for (const level of ['log', 'warn', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => {})
  server.on(`GET /api/chat/threads/${THREAD}/`, {
    status: 200,
    body: { id: THREAD, thread_type: 'DIRECT', participants: [ME, 2], participants_info: [{ id: ME, nickname: 'player' }, { id: 2, nickname: 'nightowl' }] },
  })
  server.on(`GET /api/chat/threads/${THREAD}/messages/`, {
    status: 200,
    body: [{ id: 1, thread: THREAD, sender: 2, content: 'привет', timestamp: '2026-01-01T10:00:00Z', is_read_by_me: true }],
  })
})
afterEach(() => {
  for (const w of mounted.splice(0)) w.unmount()
  document.body.innerHTML = ''
  vi.unstubAllGlobals()
  vi.useRealTimers()
  vi.restoreAllMocks()
})

describe('the composer', () => {
  it('empties at once on send; each message waits in its own bubble, and what is typed next stays apart', async () => {
    const page = await openPage({ connected: true })
    await type(page, 'привет')
    await pressEnter(page)
    expect(input(page).element.value).toBe('')
    expect(bubbles(page)).toEqual([['привет', 'Отправляется…']])

    await type(page, ' как дела')
    expect(bubbles(page)).toEqual([['привет', 'Отправляется…']])
    FakeSocket.last().receive(
      JSON.stringify({ type: 'new_message', thread_id: THREAD, message_id: 2, sender_id: ME, content: 'привет', timestamp: '2026-01-01T10:01:00Z' }),
    )
    await flushPromises()
    expect(bubbles(page)).toEqual([])
    expect(input(page).element.value).toBe(' как дела')
    expect(page.findAll('[data-testid="message"]').map((m) => m.find('.message-item__text').text())).toEqual(['привет', 'привет'])
  })

  it('shows a refusal sent over the socket on the message, with "Повторить" that sends it again', async () => {
    server.on('POST /api/chat/messages/send/', {
      status: 201,
      body: { id: 3, thread: THREAD, sender: ME, content: 'ещё раз', timestamp: '2026-01-01T10:02:00Z' },
    })
    const page = await openPage({ connected: true })
    await type(page, 'ещё раз')
    await pressEnter(page)
    const frame = JSON.parse(FakeSocket.last().sent.find((s) => s.includes('chat_message'))!)
    FakeSocket.last().receive(JSON.stringify({ type: 'error', error: 'Вы не можете отправлять сообщения этому пользователю.', client_id: frame.client_id }))
    await flushPromises()
    expect(bubbles(page)).toEqual([['ещё раз', 'Не отправлено']])
    expect(page.find('[data-testid="outgoing"] [role="alert"]').text()).toContain('Вы не можете отправлять сообщения этому пользователю.')

    await page.findAll('[data-testid="outgoing"] button').find((b) => b.text() === 'Повторить')!.trigger('click')
    await vi.waitFor(() => expect(bubbles(page)).toEqual([]))
    expect(page.findAll('[data-testid="message"]').at(-1)!.text()).toContain('ещё раз')
  })

  it('refuses a message over the limit before sending, with a counter near it', async () => {
    const page = await openPage({ connected: true })
    await type(page, 'я'.repeat(MAX_MESSAGE_LENGTH - 600))
    expect(page.find('[data-testid="composer-counter"]').exists()).toBe(false)
    await type(page, 'я'.repeat(MAX_MESSAGE_LENGTH))
    expect(page.find('[data-testid="composer-counter"]').text()).toBe('5000 / 5000')
    expect(page.find('[data-testid="too-long"]').exists()).toBe(false)

    await type(page, 'я'.repeat(7600))
    expect(page.find('[data-testid="composer-counter"]').text()).toBe('7600 / 5000')
    expect(page.find('[data-testid="too-long"]').text()).toBe(TOO_LONG)
    expect(page.find('[data-testid="send"]').attributes('disabled')).toBeDefined()
    await pressEnter(page)
    expect(FakeSocket.last().sent.filter((s) => s.includes('chat_message'))).toEqual([])
    expect(input(page).element.value).toHaveLength(7600)
  })

  it('finds what was typed and what was not sent after a reload', async () => {
    server.on('POST /api/chat/messages/send/', { status: 503, body: {} })
    const first = await openPage({ connected: false })
    await type(first, 'не дошло')
    await pressEnter(first)
    await vi.waitFor(() => expect(bubbles(first)).toEqual([['не дошло', 'Не отправлено']]))
    await type(first, 'недописанное')
    first.unmount()
    mounted.splice(0)

    const again = await openPage({ connected: false })
    expect(input(again).element.value).toBe('недописанное')
    expect(bubbles(again)).toEqual([['не дошло', 'Не отправлено']])
  })
})

describe('the chat socket', () => {
  it('says so when it gave up, and tries again on "Переподключиться"', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
    const page = await openPage({ connected: true })
    expect(page.find('[data-testid="chat-offline"]').exists()).toBe(false)
    for (let drop = 0; drop < 6; drop++) {
      FakeSocket.last().drop()
      await vi.advanceTimersByTimeAsync(30_000)
    }
    expect(FakeSocket.made).toHaveLength(6)
    expect(page.find('[data-testid="chat-offline"]').text()).toContain('Нет связи с чатом')

    await page.find('[data-testid="chat-offline"] button').trigger('click')
    expect(FakeSocket.made).toHaveLength(7)
    FakeSocket.last().open()
    await flushPromises()
    expect(page.find('[data-testid="chat-offline"]').exists()).toBe(false)
  })
})
