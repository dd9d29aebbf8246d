import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory } from 'vue-router'
import { freshStoreLayer } from '../../tests/support/pinia'
import { withTestServer } from '../../tests/support/testServer'
import { createAppRouter } from '../router'
import { useAuthStore } from '../stores/auth'
import { useSupportStore } from '../stores/support'
import { installWidgets } from '../ui/widgets'
import SupportWidget from './SupportWidget.vue'

const server = withTestServer({ supportEmail: 'help@vantor.example' })
let wrapper: VueWrapper | null = null

beforeEach(() => {
  localStorage.clear()
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => {
  wrapper?.unmount()
  wrapper = null
  document.body.innerHTML = ''
  vi.restoreAllMocks()
})

const LIST = '/api/support/tickets/?page=1&per_page=20'
const openTicket = {
  id: 11,
  subject: 'Не грузится библиотека',
  category: 'bug',
  status: 'in_progress',
  created_at: '2026-03-05T09:07:00',
  updated_at: '2026-03-06T18:30:00',
  messages: [
    { id: 2, content: 'Посмотрим, спасибо!', created_at: '2026-03-06T18:30:00', sender_type: 'admin' },
    { id: 1, content: 'Библиотека пустая', created_at: '2026-03-05T09:07:00', sender_type: 'user' },
  ],
}

async function mountWidget(signedIn: boolean) {
  const pinia = freshStoreLayer()
  if (signedIn) useAuthStore().setToken('tok')
  const router = createAppRouter(createMemoryHistory())
  await router.push('/games')
  wrapper = mount(SupportWidget, { global: { plugins: [pinia, router, { install: installWidgets }] }, attachTo: document.body })
  await flushPromises()
  return useSupportStore()
}

const dialog = () => document.body.querySelector<HTMLElement>('[data-testid="support-dialog"]')
const title = () => dialog()?.querySelector('.support-dialog__title')?.textContent?.trim()
const texts = (selector: string) => [...document.body.querySelectorAll(selector)].map((e) => e.textContent?.trim())
const sent = (method: string) => server.received.filter((r) => r.method === method)

async function settle() {
  // The dialog's code loads on its first opening.
  await import('./SupportDialog.vue')
  await flushPromises()
  await new Promise((resolve) => setTimeout(resolve, 20))
  await flushPromises()
}

describe('support widget, signed out', () => {
  it('offers sign-in and the e-mail address, and asks the service nothing', async () => {
    await mountWidget(false)
    await wrapper!.find('[data-testid="support-button"]').trigger('click')
    await settle()

    expect(title()).toBe('Поддержка')
    expect(dialog()!.textContent).toContain('Чтобы написать в поддержку, нужно войти в аккаунт.')
    expect(dialog()!.querySelector('a[href="/account/auth"]')?.textContent).toContain('Войти')
    const mail = dialog()!.querySelector<HTMLAnchorElement>('a[href^="mailto:"]')!
    expect(mail.getAttribute('href')).toBe('mailto:help@vantor.example')
    expect(mail.closest('p')!.textContent!.replace(/\s+/g, ' ').trim()).toBe('Или напишите нам на help@vantor.example')
    expect(dialog()!.querySelector('.support-dialog__back')).toBeNull()
    expect(server.received).toHaveLength(0)
  })
})

describe('support widget, signed in', () => {
  it('lists the tickets and opens one with its conversation in time order', async () => {
    server.on(`GET ${LIST}`, { status: 200, body: { items: [{ ...openTicket, messages: undefined }, { id: 12, subject: 'Идея', category: 'strange', status: 'archived', created_at: '2026-01-02T03:04:00', updated_at: null }] } })
    server.on('GET /api/support/tickets/11/', { status: 200, body: openTicket })
    const support = await mountWidget(true)
    support.open()
    await vi.waitFor(() => expect(texts('.ticket-row__subject')).toEqual(['Не грузится библиотека', 'Идея']))

    expect(title()).toBe('Мои обращения')
    expect(texts('.ticket-row__category')).toEqual(['Баг', 'strange'])
    expect(texts('.ticket-row .p-tag')).toEqual(['В работе', 'archived'])
    expect(texts('.ticket-row__time')).toEqual(['06.03 18:30', '02.01 03:04'])

    document.body.querySelector<HTMLButtonElement>('[data-testid="ticket-row"]')!.click()
    await vi.waitFor(() => expect(texts('.conversation__text')).toHaveLength(2))
    expect(support.view).toBe('detail')
    expect(title()).toBe('Обращение')
    expect(texts('.conversation__text')).toEqual(['Библиотека пустая', 'Посмотрим, спасибо!'])
    expect(document.body.querySelectorAll('.conversation__message--staff')).toHaveLength(1)
    expect(dialog()!.querySelector('textarea[placeholder="Ваш ответ..."]')).not.toBeNull()

    dialog()!.querySelector<HTMLButtonElement>('.support-dialog__back')!.click()
    await vi.waitFor(() => expect(sent('GET').filter((r) => r.path === LIST)).toHaveLength(2))
    expect(support.view).toBe('list')
  })

  it.each([
    ['an empty list', { status: 200, body: { items: [] } }],
    ['a failing list', { status: 500, body: { detail: 'Сбой' } }],
  ])('shows no tickets for %s', async (_name, answer) => {
    server.on(`GET ${LIST}`, answer)
    const support = await mountWidget(true)
    support.open()
    await vi.waitFor(() => expect(dialog()?.textContent).toContain('У вас пока нет обращений.'))
    expect(texts('.ticket-list__new')).toEqual(['Новое обращение'])
  })

  it('shows a closed ticket without a reply box', async () => {
    server.on('GET /api/support/tickets/11/', { status: 200, body: { ...openTicket, status: 'closed' } })
    const support = await mountWidget(true)
    support.open()
    support.showDetail(11)
    await vi.waitFor(() => expect(dialog()?.textContent).toContain('Обращение закрыто.'))
    expect(dialog()!.querySelector('textarea')).toBeNull()
    expect(texts('.ticket-detail .p-tag')).toEqual(['Закрыт'])
  })

  it('sends no reply of blanks, sends a trimmed one and reloads the ticket', async () => {
    server.on('GET /api/support/tickets/11/', { status: 200, body: openTicket })
    server.on('POST /api/support/tickets/11/messages/', { status: 201, body: { id: 3, content: 'ещё', sender_type: 'user', created_at: '2026-03-07T10:00:00' } })
    const support = await mountWidget(true)
    support.open()
    support.showDetail(11)
    await vi.waitFor(() => expect(dialog()?.querySelector('.reply textarea')).toBeTruthy())

    const box = () => dialog()!.querySelector<HTMLTextAreaElement>('.reply textarea')!
    const send = () => dialog()!.querySelector<HTMLButtonElement>('.reply button[type="submit"]')!
    box().value = '   \n  '
    box().dispatchEvent(new Event('input'))
    await settle()
    expect(send().disabled).toBe(true)
    dialog()!.querySelector('form.reply')!.dispatchEvent(new Event('submit'))
    await settle()
    expect(sent('POST')).toHaveLength(0)

    box().value = '  ещё  '
    box().dispatchEvent(new Event('input'))
    await settle()
    expect(send().disabled).toBe(false)
    send().click()
    await vi.waitFor(() => expect(box().value).toBe(''))
    expect(sent('POST').map((r) => JSON.parse(r.body))).toEqual([{ content: 'ещё' }])
    await vi.waitFor(() => expect(sent('GET').filter((r) => r.path === '/api/support/tickets/11/')).toHaveLength(2))
  })

  it('keeps an unsent reply in the box when sending fails', async () => {
    server.on('GET /api/support/tickets/11/', { status: 200, body: openTicket })
    server.on('POST /api/support/tickets/11/messages/', { status: 500, body: {} })
    const support = await mountWidget(true)
    support.open()
    support.showDetail(11)
    await vi.waitFor(() => expect(dialog()?.querySelector('.reply textarea')).toBeTruthy())
    const box = dialog()!.querySelector<HTMLTextAreaElement>('.reply textarea')!
    box.value = 'важное'
    box.dispatchEvent(new Event('input'))
    await settle()
    dialog()!.querySelector<HTMLButtonElement>('.reply button[type="submit"]')!.click()
    await vi.waitFor(() => expect(sent('POST')).toHaveLength(1))
    await settle()
    expect(box.value).toBe('важное')
    expect(texts('.conversation__text')).toHaveLength(2)
  })

  it('fills the form from a prefill, files the ticket and opens it; the next form starts empty', async () => {
    server.on('POST /api/support/tickets/', { status: 201, body: { ...openTicket, id: 40, subject: 'Жалоба', status: 'open', category: 'complaint' } })
    server.on('GET /api/support/tickets/40/', { status: 200, body: { ...openTicket, id: 40, subject: 'Жалоба', status: 'open', category: 'complaint' } })
    const support = await mountWidget(true)
    support.open({ category: 'complaint', subject: 'Жалоба', message: 'Комментарий #5' })
    await settle()
    expect(title()).toBe('Новое обращение')
    const subject = dialog()!.querySelector<HTMLInputElement>('input[name="subject"]')!
    const message = dialog()!.querySelector<HTMLTextAreaElement>('textarea[name="message"]')!
    expect(subject.value).toBe('Жалоба')
    expect(message.value).toBe('Комментарий #5')
    expect(subject.maxLength).toBe(255)
    expect(message.maxLength).toBe(5000)

    dialog()!.querySelector('form.ticket-form')!.dispatchEvent(new Event('submit'))
    await vi.waitFor(() => expect(support.view).toBe('detail'))
    expect(sent('POST').map((r) => JSON.parse(r.body))).toEqual([
      { category: 'complaint', subject: 'Жалоба', message: 'Комментарий #5', project: 'vantor-hub' },
    ])
    expect(support.view).toBe('detail')
    expect(support.selectedTicketId).toBe(40)
    expect(support.prefill).toBeNull()

    support.showCreate()
    await settle()
    expect(dialog()!.querySelector<HTMLInputElement>('input[name="subject"]')!.value).toBe('')
    expect(dialog()!.querySelector<HTMLTextAreaElement>('textarea[name="message"]')!.value).toBe('')
    expect(dialog()!.querySelector('.p-select-label')!.textContent).toBe('Баг')
  })

  it.each([
    ['the service reason', { status: 400, body: { detail: 'subject: Обязательное поле.' } }, 'subject: Обязательное поле.'],
    ['the fixed text', { status: 409, body: {} }, 'Не удалось отправить обращение'],
    ['the text of a failing service', { status: 502, body: {} }, 'Сервис Вантора сейчас не может ответить. Попробуйте позже.'],
  ])('keeps the form and shows %s when filing fails', async (_name, answer, text) => {
    server.on('POST /api/support/tickets/', answer)
    const support = await mountWidget(true)
    support.open({ subject: 'Тема', message: 'Текст' })
    await settle()
    dialog()!.querySelector('form.ticket-form')!.dispatchEvent(new Event('submit'))
    await vi.waitFor(() => expect(dialog()?.querySelector('[role="alert"]')?.textContent).toBe(text))
    expect(support.view).toBe('create')
    expect(dialog()!.querySelector<HTMLInputElement>('input[name="subject"]')!.value).toBe('Тема')
  })

  it('closes from the floating button and forgets the view', async () => {
    server.on(`GET ${LIST}`, { status: 200, body: { items: [] } })
    server.on('GET /api/support/tickets/11/', { status: 200, body: openTicket })
    const support = await mountWidget(true)
    support.open()
    support.showDetail(11)
    await settle()
    await wrapper!.find('[data-testid="support-button"]').trigger('click')
    await settle()
    expect(support.isOpen).toBe(false)
    expect(support.view).toBe('list')
  })
})
