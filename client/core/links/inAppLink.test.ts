import { describe, expect, it, vi } from 'vitest'
import type { Router } from 'vue-router'
import { followInApp, inAppTarget } from './inAppLink'

function anchor(attrs: Record<string, string>): HTMLAnchorElement {
  const a = document.createElement('a')
  for (const [name, value] of Object.entries(attrs)) a.setAttribute(name, value)
  return a
}

const click = (init: MouseEventInit = {}) => new MouseEvent('click', { button: 0, cancelable: true, ...init })

describe('a click on an in-app link', () => {
  it.each([
    ['a plain left click on a path', anchor({ href: '/games/5/achivements/view/7' }), click(), '/games/5/achivements/view/7'],
    ['with a query and a fragment', anchor({ href: '/games?q=ma#top' }), click(), '/games?q=ma#top'],
    ['with Ctrl (a new tab)', anchor({ href: '/games' }), click({ ctrlKey: true }), null],
    ['with Shift (a new window)', anchor({ href: '/games' }), click({ shiftKey: true }), null],
    ['with Meta', anchor({ href: '/games' }), click({ metaKey: true }), null],
    ['with Alt', anchor({ href: '/games' }), click({ altKey: true }), null],
    ['with the middle button', anchor({ href: '/games' }), click({ button: 1 }), null],
    ['to another window', anchor({ href: '/games', target: '_blank' }), click(), null],
    ['to this window by name', anchor({ href: '/games', target: '_self' }), click(), '/games'],
    ['to another site', anchor({ href: 'https://example.org/guide' }), click(), null],
    ['to another host without a scheme', anchor({ href: '//example.org/guide' }), click(), null],
    ['to a script address', anchor({ href: 'javascript:alert(1)' }), click(), null],
    ['without an address', anchor({}), click(), null],
    ['without a link', null, click(), null],
  ])('%s', (_case, link, event, expected) => {
    expect(inAppTarget(event, link)).toBe(expected)
  })

  it('already handled elsewhere is left alone', () => {
    const event = click()
    event.preventDefault()
    expect(inAppTarget(event, anchor({ href: '/games' }))).toBeNull()
  })

  it('goes through the router instead of loading the page again, and only when it is in-app', () => {
    const push = vi.fn(async () => undefined)
    const router = { push } as unknown as Router
    const plain = click()
    expect(followInApp(plain, anchor({ href: '/user/library' }), router)).toBe(true)
    expect(plain.defaultPrevented).toBe(true)
    expect(push).toHaveBeenCalledWith('/user/library')

    const elsewhere = click()
    expect(followInApp(elsewhere, anchor({ href: 'https://example.org' }), router)).toBe(false)
    expect(elsewhere.defaultPrevented).toBe(false)
    expect(push).toHaveBeenCalledTimes(1)
  })
})
