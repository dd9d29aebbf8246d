import { mount } from '@vue/test-utils'
import { afterEach, describe, expect, it } from 'vitest'
import { defineComponent, nextTick, ref } from 'vue'
import { usePageHead } from './usePageHead'

const meta = (name: string) => document.head.querySelector<HTMLMetaElement>(`meta[name="${name}"]`)?.content ?? null

afterEach(() => {
  document.head.innerHTML = ''
})

describe('usePageHead', () => {
  it('sets title, description and robots while the page is shown, and puts back what was there when it is left', async () => {
    const existing = document.createElement('meta')
    existing.name = 'description'
    existing.content = 'Сайт'
    document.head.appendChild(existing)

    const description = ref('Об игре')
    const Page = defineComponent({
      setup() {
        usePageHead({ title: 'Игра', description, robots: 'noindex, nofollow' })
        return () => null
      },
    })
    const wrapper = mount(Page)
    expect(document.title).toBe('Игра | Вантор')
    expect([meta('description'), meta('robots')]).toEqual(['Об игре', 'noindex, nofollow'])

    description.value = 'Прохождение'
    await nextTick()
    expect(meta('description')).toBe('Прохождение')

    wrapper.unmount()
    // The site's own description comes back; the robots tag the page added goes.
    expect([meta('description'), meta('robots')]).toEqual(['Сайт', null])
  })
})
