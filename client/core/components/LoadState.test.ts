import { mount } from '@vue/test-utils'
import { describe, expect, it, vi } from 'vitest'
import { h } from 'vue'
import { ApiError } from '../api/errors'
import { FAILURE_TEXTS } from '../api/failure'
import { reportDown, reportUp, resetConnection } from '../connection/connection'
import { installWidgets } from '../ui/widgets'
import LoadState from './LoadState.vue'

function render(props: Record<string, unknown>, slots: Record<string, () => unknown> = {}) {
  return mount(LoadState, {
    props: { loading: false, ...props },
    slots: { default: () => h('p', { class: 'content' }, 'Список игр'), ...slots },
    global: { plugins: [{ install: installWidgets }] },
  })
}

describe('LoadState', () => {
  it.each<[string, Record<string, unknown>, string]>([
    ['loading wins over an old error', { loading: true, error: new ApiError('x', { status: 500 }) }, 'loading'],
    ['a refusal of the service', { error: new ApiError('x', { status: 403 }) }, 'error'],
    ['a not-found answer', { error: new ApiError('x', { status: 404 }) }, 'error'],
    ['no service: never "not found", never empty', { error: new ApiError('x', { kind: 'unreachable' }), empty: true }, 'unreachable'],
    ['a failing service', { error: new ApiError('x', { status: 500 }) }, 'unreachable'],
    ['loaded and empty', { empty: true }, 'empty'],
    ['loaded with content', {}, 'ready'],
  ])('%s', (_name, props, state) => {
    const wrapper = render(props)
    expect(wrapper.find('[data-state]').exists() ? wrapper.get('[data-state]').attributes('data-state') : 'ready').toBe(state)
    expect(wrapper.find('.content').exists()).toBe(state === 'ready')
  })

  it.each<[string, unknown, string]>([
    ['the service\'s detail', new ApiError('GET /x: 403', { status: 403, data: { detail: 'Профиль скрыт' } }), 'Профиль скрыт'],
    ['the fallback, never the technical message', new ApiError('GET /x: 400 Bad Request', { status: 400 }), 'Не удалось загрузить игры'],
    ['the text of a failing service, never the technical message', new ApiError('GET /x: 500 Internal Server Error', { status: 500 }), FAILURE_TEXTS.fault],
    ['the text of no service', new ApiError('GET /x: connect ECONNREFUSED', { kind: 'unreachable' }), FAILURE_TEXTS.unreachable],
  ])('shows %s and retries on "Повторить"', async (_name, error, text) => {
    const wrapper = render({ error, errorFallback: 'Не удалось загрузить игры' })
    expect(wrapper.get('[data-state]').text()).toContain(text)
    expect(wrapper.get('[data-state]').text()).not.toContain('Internal Server Error')
    const button = wrapper.get('button')
    expect(button.text()).toBe('Повторить')
    await button.trigger('click')
    expect(wrapper.emitted('retry')).toHaveLength(1)
  })

  it('takes a failure without a kind for the outage the connection watch knows of', () => {
    resetConnection()
    const wrapper = render({ error: 'Не удалось загрузить беседы' })
    expect(wrapper.get('[data-state]').attributes('data-state')).toBe('error')
    reportDown('unreachable')
    const during = render({ error: 'Не удалось загрузить беседы' })
    expect(during.get('[data-state]').attributes('data-state')).toBe('unreachable')
    expect(during.text()).toContain(FAILURE_TEXTS.unreachable)
    resetConnection()
  })

  it('fills the empty state and the skeleton from slots', () => {
    const empty = render({ empty: true }, { empty: () => h('a', { href: '/user/profile' }, 'Всё обо мне') })
    expect(empty.get('[data-state="empty"] a').text()).toBe('Всё обо мне')
    const skeleton = render({ loading: true }, { skeleton: () => h('div', { class: 'my-skeleton' }) })
    expect(skeleton.find('[aria-busy="true"] .my-skeleton').exists()).toBe(true)
  })

  it.each([
    ['no service', new ApiError('x', { kind: 'unreachable' }), 1],
    ['a failing service', new ApiError('x', { status: 503 }), 1],
    ['a refusal, which the return of the connection does not change', new ApiError('x', { status: 403 }), 0],
  ])('after %s, asks again by itself once the connection is back', (_name, error, retries) => {
    resetConnection()
    const onRetry = vi.fn()
    const wrapper = render({ error, onRetry })
    reportDown('unreachable')
    reportUp()
    expect(onRetry).toHaveBeenCalledTimes(retries)
    wrapper.unmount()
    // Gone with the page: a later return asks nothing of it.
    reportDown('unreachable')
    reportUp()
    expect(onRetry).toHaveBeenCalledTimes(retries)
  })
})
