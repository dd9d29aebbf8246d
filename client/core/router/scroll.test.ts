import { describe, expect, it } from 'vitest'
import type { RouteLocationNormalized } from 'vue-router'
import { noteWindowPosition, scrollBehavior } from './scroll'

const at = (path: string, hash = '') => ({ path, hash }) as RouteLocationNormalized

function scrollWindowTo(y: number) {
  Object.defineProperty(window, 'scrollY', { value: y, configurable: true })
  window.dispatchEvent(new Event('scroll'))
}

describe('scroll on navigation', () => {
  it.each([
    ['back or forward restores the saved place', at('/a'), at('/b'), { left: 0, top: 420 }, 900, { left: 0, top: 420 }],
    ['staying on the page keeps the place', at('/a'), at('/a'), null, 900, false],
    ['a new page from a scrolled one starts at the top', at('/b'), at('/a'), null, 900, { top: 0 }],
    ['a new page from one at the top leaves the window alone', at('/b'), at('/a'), null, 0, false],
  ])('%s', (_name, to, from, saved, windowY, expected) => {
    scrollWindowTo(windowY)
    expect(scrollBehavior(to, from, saved)).toEqual(expected)
  })

  it('reads the position when a navigation starts, never in a scroll event', () => {
    let reads = 0
    let y = 900
    Object.defineProperty(window, 'scrollY', { get: () => (reads++, y), configurable: true })
    for (let i = 0; i < 5; i++) window.dispatchEvent(new Event('scroll'))
    expect(reads).toBe(0)
    noteWindowPosition()
    expect(reads).toBe(1)
    // The next page is drawn at the top before the router asks; the page that was left was not.
    y = 0
    expect(scrollBehavior(at('/b'), at('/a'), null)).toEqual({ top: 0 })
    expect(reads).toBe(1)
  })
})
