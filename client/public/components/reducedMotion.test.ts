import { mount } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h, nextTick } from 'vue'
import { fakeIntersections } from '../../tests/support/intersection'
import { useReveal } from '../composables/useReveal'
import BackgroundFx from './BackgroundFx.vue'

function motion(reduced: boolean) {
  vi.stubGlobal('matchMedia', (query: string) => ({ matches: reduced && query.includes('reduce'), media: query }))
}

function pageHidden(hidden: boolean) {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') })
  document.dispatchEvent(new Event('visibilitychange'))
}

const Revealing = defineComponent({
  setup() {
    useReveal()
    return () => h('div', [h('p', { class: 'reveal' }, 'один'), h('p', { class: 'reveal' }, 'два')])
  },
})

async function mountRevealing() {
  const w = mount(Revealing, { attachTo: document.body })
  await nextTick()
  await nextTick()
  return w
}

const revealed = (w: ReturnType<typeof mount>) => w.findAll('.reveal').map((p) => p.classes().includes('revealed'))

afterEach(() => {
  pageHidden(false)
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

describe('reduced motion', () => {
  it.each([
    [false, true],
    [true, false],
  ])('background with reduced motion %s listens for presses: %s', (reduced, listens) => {
    motion(reduced)
    const added = vi.spyOn(window, 'addEventListener')
    const removed = vi.spyOn(window, 'removeEventListener')
    const cancelled = vi.spyOn(window, 'cancelAnimationFrame')
    const w = mount(BackgroundFx)
    expect(added.mock.calls.some(([type]) => type === 'pointerdown')).toBe(listens)
    w.unmount()
    expect(removed.mock.calls.some(([type]) => type === 'pointerdown')).toBe(listens)
    expect(removed.mock.calls.some(([type]) => type === 'resize')).toBe(true)
    expect(cancelled).toHaveBeenCalled()
  })

  it.each([
    // reduced motion, page hidden, whether the field animates
    [false, false, true],
    [true, false, false],
    [false, true, false],
  ])('background with reduced motion %s on a hidden page %s animates: %s', (reduced, hidden, animates) => {
    motion(reduced)
    pageHidden(hidden)
    const requested = vi.spyOn(window, 'requestAnimationFrame').mockReturnValue(7)
    const w = mount(BackgroundFx)
    expect(requested.mock.calls.length > 0).toBe(animates)
    w.unmount()
  })

  it('background stops drawing while the page is hidden and starts again when it shows', () => {
    motion(false)
    pageHidden(false)
    const requested = vi.spyOn(window, 'requestAnimationFrame').mockReturnValue(7)
    const cancelled = vi.spyOn(window, 'cancelAnimationFrame')
    const w = mount(BackgroundFx)
    expect(requested).toHaveBeenCalledTimes(1)
    pageHidden(true)
    expect(cancelled).toHaveBeenCalledWith(7)
    pageHidden(false)
    expect(requested).toHaveBeenCalledTimes(2)
    w.unmount()
    pageHidden(true)
    pageHidden(false)
    expect(requested).toHaveBeenCalledTimes(2)
  })

  it('reveals everything at once when less motion is asked for', async () => {
    motion(true)
    fakeIntersections()
    const w = await mountRevealing()
    expect(revealed(w)).toEqual([true, true])
    w.unmount()
  })

  it('otherwise reveals elements as they come into view', async () => {
    motion(false)
    const view = fakeIntersections()
    const w = await mountRevealing()
    expect(revealed(w)).toEqual([false, false])
    view.reach()
    expect(revealed(w)).toEqual([true, true])
    w.unmount()
  })
})
