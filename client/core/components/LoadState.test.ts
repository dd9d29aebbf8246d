import { mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import { h } from 'vue'
import { ApiError } from '../api/errors'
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
    ['an error', { error: new ApiError('x', { status: 500 }) }, 'error'],
    ['loaded and empty', { empty: true }, 'empty'],
    ['loaded with content', {}, 'ready'],
  ])('%s', (_name, props, state) => {
    const wrapper = render(props)
    expect(wrapper.find('[data-state]').exists() ? wrapper.get('[data-state]').attributes('data-state') : 'ready').toBe(state)
    expect(wrapper.find('.content').exists()).toBe(state === 'ready')
  })

  it.each<[string, unknown, string]>([
    ['the service\'s detail', new ApiError('GET /x: 403', { status: 403, data: { detail: 'Профиль скрыт' } }), 'Профиль скрыт'],
    ['the fallback, never the technical message', new ApiError('GET /x: 500 Internal Server Error', { status: 500 }), 'Не удалось загрузить игры'],
  ])('shows %s and retries on "Повторить"', async (_name, error, text) => {
    const wrapper = render({ error, errorFallback: 'Не удалось загрузить игры' })
    expect(wrapper.get('[role="alert"]').text()).toContain(text)
    const button = wrapper.get('button')
    expect(button.text()).toBe('Повторить')
    await button.trigger('click')
    expect(wrapper.emitted('retry')).toHaveLength(1)
  })

  it('fills the empty state and the skeleton from slots', () => {
    const empty = render({ empty: true }, { empty: () => h('a', { href: '/user/profile' }, 'Всё обо мне') })
    expect(empty.get('[data-state="empty"] a').text()).toBe('Всё обо мне')
    const skeleton = render({ loading: true }, { skeleton: () => h('div', { class: 'my-skeleton' }) })
    expect(skeleton.find('[aria-busy="true"] .my-skeleton').exists()).toBe(true)
  })
})
