import { describe, expect, it } from 'vitest'
import { PLATFORMS, platformByName, platformIcon } from '.'

describe('platforms', () => {
  it('lists each platform once, in the order Steam, PlayStation, Xbox, with distinct ids and icons', () => {
    expect(PLATFORMS.map((p) => p.name)).toEqual(['Steam', 'PlayStation', 'Xbox'])
    expect(new Set(PLATFORMS.map((p) => p.id)).size).toBe(3)
    expect(new Set(PLATFORMS.map((p) => p.icon)).size).toBe(3)
  })

  it.each([
    ['Steam', 'fa-brands fa-steam'],
    ['PlayStation', 'fa-brands fa-playstation'],
    ['Xbox', 'fa-brands fa-xbox'],
    ['steam', 'fa-solid fa-gamepad'],
    ['Nintendo', 'fa-solid fa-gamepad'],
    [null, 'fa-solid fa-gamepad'],
  ])('%s has the icon %s', (name, icon) => {
    expect(platformIcon(name)).toBe(icon)
  })

  it('gives the caller\'s fallback for an unknown platform, and finds platforms only by their exact name', () => {
    expect(platformIcon('Epic', null)).toBeNull()
    expect(platformByName('PlayStation')?.label).toBe('PS')
    expect(platformByName('PS')).toBeNull()
  })
})
