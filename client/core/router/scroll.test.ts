import { describe, expect, it } from 'vitest'
import type { RouteLocationNormalized } from 'vue-router'
import { scrollBehavior } from './scroll'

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
})
