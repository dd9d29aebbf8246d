import { describe, expect, it } from 'vitest'
import { detectDevice, MOBILE_LAYOUT_QUERY } from './device'

const PHONE = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36'
const DESKTOP = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15'

/** A window whose width the test sets; it answers the layout's query as a browser would. */
function windowOf(width: number) {
  const listeners: ((event: { matches: boolean }) => void)[] = []
  const queried: string[] = []
  const matches = () => width <= 900
  const win = {
    matchMedia: (query: string) => {
      queried.push(query)
      return { get matches() { return matches() }, addEventListener: (_: string, f: (event: { matches: boolean }) => void) => listeners.push(f) }
    },
  }
  const resize = (to: number) => {
    width = to
    for (const f of listeners) f({ matches: matches() })
  }
  return { win: win as unknown as Window, resize, queried }
}

describe('the device and its layout', () => {
  it.each([
    ['a phone in a wide window', PHONE, 1366, true, true],
    ['a phone in a narrow window', PHONE, 390, true, true],
    ['a desktop window', DESKTOP, 1366, false, false],
    ['a desktop window made narrow', DESKTOP, 390, false, true],
    ['a desktop window at the limit', DESKTOP, 900, false, true],
    ['a desktop window just past it', DESKTOP, 901, false, false],
  ])('%s', (_name, agent, width, isMobile, mobileLayout) => {
    const { win, queried } = windowOf(width)
    expect(detectDevice(agent, win)).toEqual({ isMobile, mobileLayout })
    expect(queried).toEqual([MOBILE_LAYOUT_QUERY])
  })

  it('follows a desktop window as it is resized, while a phone keeps its layout', () => {
    const desktop = windowOf(1366)
    const device = detectDevice(DESKTOP, desktop.win)
    desktop.resize(600)
    expect(device.mobileLayout).toBe(true)
    desktop.resize(1280)
    expect(device.mobileLayout).toBe(false)

    const phone = windowOf(390)
    const handset = detectDevice(PHONE, phone.win)
    phone.resize(1200)
    expect(handset.mobileLayout).toBe(true)
  })

  it('without a window (a test or a server) is the desktop layout', () => {
    expect(detectDevice(DESKTOP, undefined)).toEqual({ isMobile: false, mobileLayout: false })
  })
})
