import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h, nextTick } from 'vue'
import { mountClient } from '../../tests/support/client'
import { useServiceBase } from '../../tests/support/testServer'
import { clearPageError, PageError, showPageError } from './pageError'

beforeEach(() => {
  localStorage.clear()
  useServiceBase('http://127.0.0.1:9')
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
// Mounting the whole client loads every page's code on first use: more than the default second on a
// busy machine.
const SLOW = { timeout: 10_000 }
afterEach(() => {
  clearPageError()
  vi.restoreAllMocks()
})


describe('error page', () => {
  it.each<[string, ConstructorParameters<typeof PageError>[0], string | null, string[], string]>([
    ['a missing game', { status: 404, message: 'Игра не найдена' }, '404 Ошибка', ['Игра не найдена', 'Упс.. такой страницы у нас нет', 'Возможно она была перемещена или не существовала'], '404 - Игра не найдена | Вантор'],
    ['a hidden profile', { status: 403, statusMessage: 'Профиль скрыт' }, '403 Ошибка', ['Профиль скрыт', 'Игрок скрыл свой публичный профиль', 'возможно позже это изменится'], 'Ошибка | Вантор'],
    ['a failure without a status', {}, null, ['Что-то пошло не так...'], 'Ошибка | Вантор'],
  ])('replaces the whole client for %s', async (_name, info, heading, texts, title) => {
    const { wrapper, router } = await mountClient('/games')
    showPageError(new PageError(info))
    await vi.waitFor(() => expect(wrapper.find('.error-page').exists()).toBe(true), SLOW)

    expect(wrapper.find('.layout').exists()).toBe(false)
    expect(wrapper.find('h1').exists() ? wrapper.find('h1').text() : null).toBe(heading)
    expect(wrapper.findAll('.error-page p').map((p) => p.text())).toEqual(texts)
    expect(document.title).toBe(title)

    await wrapper.find('a[href="/"]').trigger('click')
    await vi.waitFor(() => expect(wrapper.find('.error-page').exists()).toBe(false), SLOW)
    // "/" sends a visitor on to the sign-in page.
    await vi.waitFor(() => expect(router.currentRoute.value.path).toBe('/account/auth'), SLOW)
    wrapper.unmount()
  })

  it('is what a page gets by throwing a fatal error while it renders', async () => {
    const { wrapper, router } = await mountClient('/games')
    router.addRoute({ path: '/broken', component: defineComponent({ setup: () => { throw new PageError({ status: 500, message: 'Сбой' }) }, render: () => h('div') }) })
    await router.push('/broken')
    await nextTick()
    await vi.waitFor(() => expect(wrapper.find('.error-page').exists()).toBe(true), SLOW)
    expect(wrapper.find('h1').text()).toBe('500 Ошибка')
    expect(document.title).toBe('500 - Сбой | Вантор')
    wrapper.unmount()
  })
})
