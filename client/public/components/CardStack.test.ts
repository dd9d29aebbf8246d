import { mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { PERSONAL_CARDS } from '../content/welcome'
import CardStack from './CardStack.vue'

const counter = (w: ReturnType<typeof mount>) => w.find('.card-stack__counter').text()

describe('CardStack', () => {
  beforeEach(() => vi.useFakeTimers())
  afterEach(() => vi.useRealTimers())

  it('never turns by itself with autoplay 0', async () => {
    const w = mount(CardStack, { props: { items: PERSONAL_CARDS, autoplay: 0 } })
    await vi.advanceTimersByTimeAsync(60_000)
    expect(counter(w)).toBe('1/5')
    w.unmount()
  })

  it('turns on its own, holds while the pointer is over it and resumes when it leaves', async () => {
    const w = mount(CardStack, { props: { items: PERSONAL_CARDS, autoplay: 1000 } })
    await vi.advanceTimersByTimeAsync(1000)
    expect(counter(w)).toBe('2/5')
    await w.trigger('mouseenter')
    await vi.advanceTimersByTimeAsync(5000)
    expect(counter(w)).toBe('2/5')
    await w.trigger('mouseleave')
    await vi.advanceTimersByTimeAsync(1000)
    expect(counter(w)).toBe('3/5')
    w.unmount()
    // Unmounted: no timer is left to fire.
    expect(vi.getTimerCount()).toBe(0)
  })

  it.each([
    [-60, '1/5'],
    [-61, '2/5'],
    [60, '1/5'],
    [61, '5/5'],
  ])('a drag of %i px leaves the counter at %s', async (distance, expected) => {
    const w = mount(CardStack, { props: { items: PERSONAL_CARDS, autoplay: 0 } })
    const deck = w.find('.card-stack__deck')
    await deck.trigger('pointerdown', { clientX: 200 })
    await deck.trigger('pointermove', { clientX: 200 + distance })
    await deck.trigger('pointerup')
    expect(counter(w)).toBe(expected)
    w.unmount()
  })

  it('goes to a card by its dot and fills only that dot', async () => {
    const w = mount(CardStack, { props: { items: PERSONAL_CARDS, autoplay: 0 } })
    const dots = w.findAll('[aria-label="Перейти к карточке"]')
    expect(dots).toHaveLength(5)
    await dots[3].trigger('click')
    expect(counter(w)).toBe('4/5')
    expect(w.findAll('.card-stack__dot--active')).toHaveLength(1)
    expect(dots[3].classes()).toContain('card-stack__dot--active')
    await w.find('[aria-label="Вперёд"]').trigger('click')
    await w.find('[aria-label="Вперёд"]').trigger('click')
    expect(counter(w)).toBe('1/5')
    w.unmount()
  })
})
