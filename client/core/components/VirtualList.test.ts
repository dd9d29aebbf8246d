import { flushPromises, mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import { defineComponent, h, ref } from 'vue'
import VirtualList from './VirtualList.vue'

interface Message {
  id: number
  text: string
}

const thread = (count: number): Message[] => Array.from({ length: count }, (_, i) => ({ id: i + 1, text: `Сообщение ${i + 1}` }))

function render(items: Message[], recycle = false) {
  const list = ref(items)
  const handle = ref<{ keepPositionWhile: (prepend: () => Promise<unknown>) => Promise<void> } | null>(null)
  const Host = defineComponent({
    setup: () => () =>
      h(
        VirtualList<Message>,
        { ref: handle, items: list.value, estimateSize: 40, overscan: 2, initialHeight: 400, itemKey: (m: Message) => m.id, label: 'Переписка', recycle },
        { default: ({ item }: { item: Message }) => h('button', { class: 'message', type: 'button' }, item.text) },
      ),
  })
  return { wrapper: mount(Host, { attachTo: document.body }), list, handle }
}

const shownTexts = (wrapper: ReturnType<typeof mount>) => wrapper.findAll('.message').map((m) => m.text())

/** Scrolls the list's box to `top` as a browser would, and lets the list draw. */
async function scrollTo(wrapper: ReturnType<typeof mount>, top: number): Promise<HTMLElement> {
  const box = wrapper.get('[data-testid="virtual-list"]').element as HTMLElement
  box.scrollTop = top
  box.dispatchEvent(new Event('scroll'))
  await flushPromises()
  return box
}

describe('VirtualList', () => {
  it('draws only the rows of the visible part of a 10,000-message thread, over the height of all of them', async () => {
    const { wrapper } = render(thread(10_000))
    await flushPromises()
    const texts = shownTexts(wrapper)
    // 400 px of 40 px rows, and two more beyond the edge.
    expect(texts.length).toBeGreaterThanOrEqual(10)
    expect(texts.length).toBeLessThanOrEqual(14)
    expect(texts[0]).toBe('Сообщение 1')
    expect(wrapper.get('.virtual-list__space').attributes('style')).toContain('height: 400000px')
    expect(wrapper.get('[role="list"]').attributes('aria-label')).toBe('Переписка')
    wrapper.unmount()
  })

  it('moves its window with the scroll position', async () => {
    const { wrapper } = render(thread(10_000))
    await flushPromises()
    await scrollTo(wrapper, 200_000)
    const rows = wrapper.findAll('.virtual-list__row').map((r) => Number(r.attributes('data-index')))
    expect(Math.min(...rows)).toBeGreaterThanOrEqual(4990)
    expect(Math.max(...rows)).toBeLessThanOrEqual(5015)
    expect(shownTexts(wrapper)).toContain('Сообщение 5001')
    wrapper.unmount()
  })

  it('follows a list that grows and shrinks', async () => {
    const { wrapper, list } = render(thread(3))
    await flushPromises()
    expect(shownTexts(wrapper)).toEqual(['Сообщение 1', 'Сообщение 2', 'Сообщение 3'])
    list.value = [...list.value, { id: 4, text: 'Новое' }]
    await flushPromises()
    expect(shownTexts(wrapper)).toEqual(['Сообщение 1', 'Сообщение 2', 'Сообщение 3', 'Новое'])
    list.value = []
    await flushPromises()
    expect(shownTexts(wrapper)).toEqual([])
    wrapper.unmount()
  })

  it('keeps the rows in view where they were when older rows are added above', async () => {
    const { wrapper, list, handle } = render(thread(200).slice(100))
    await flushPromises()
    const box = await scrollTo(wrapper, 1200)
    expect(wrapper.text()).toContain('Сообщение 131')
    await handle.value!.keepPositionWhile(async () => {
      list.value = [...thread(100), ...list.value]
    })
    await flushPromises()
    // 100 rows of 40 px went in above: the offset moved by their height.
    expect(box.scrollTop).toBe(1200 + 100 * 40)
    // A browser fires the scroll event for the new offset by itself; the test page does not.
    box.dispatchEvent(new Event('scroll'))
    await flushPromises()
    expect(wrapper.text()).toContain('Сообщение 131')
    wrapper.unmount()
  })
})

describe.each([
  ['recycled', true],
  ['not recycled', false],
])('a %s list', (_name, recycle) => {
  async function drawn() {
    const { wrapper } = render(thread(10_000), recycle)
    await flushPromises()
    return wrapper
  }

  it('scrolled by ten rows, keeps its rows in the list order, each showing its own message', async () => {
    const wrapper = await drawn()
    const before = new Set(wrapper.findAll('.virtual-list__row').map((r) => r.element))
    await scrollTo(wrapper, 400)
    const rows = wrapper.findAll('.virtual-list__row')
    const made = rows.filter((r) => !before.has(r.element)).length
    // Recycled, only the rows the window grew by (it reaches above as well as below now) are new.
    if (recycle) expect(made).toBe(Math.max(0, rows.length - before.size))
    else expect(made).toBeGreaterThanOrEqual(10)
    const indexes = rows.map((r) => Number(r.attributes('data-index')))
    expect(indexes).toEqual([...indexes].sort((a, b) => a - b))
    for (const row of rows) expect(row.text()).toBe(`Сообщение ${Number(row.attributes('data-index')) + 1}`)
    expect(shownTexts(wrapper)).toContain('Сообщение 20')
    wrapper.unmount()
  })

  it('hands the focus of a row that scrolls out to the list, and leaves it on a row that stays', async () => {
    const wrapper = await drawn()
    const button = (text: string) => wrapper.findAll('.message').find((m) => m.text() === text)!.element as HTMLElement
    button('Сообщение 3').focus()
    await scrollTo(wrapper, 40)
    expect(document.activeElement).toBe(button('Сообщение 3'))
    const box = await scrollTo(wrapper, 4000)
    expect(document.activeElement).toBe(box)
    wrapper.unmount()
  })
})
