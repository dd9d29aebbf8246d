import { afterEach, describe, expect, it } from 'vitest'
import { addIconFont, addMetrica, METRICA_TAG_SRC } from './headAssets'

type YmWindow = Window & { ym?: ((...args: unknown[]) => void) & { a?: unknown[][] } }

afterEach(() => {
  document.head.innerHTML = ''
  delete (window as YmWindow).ym
})

const tags = () => [...document.scripts].filter((s) => s.src === METRICA_TAG_SRC)

describe('head assets', () => {
  it.each(['', '   ', '123;alert(1)', 'abc'])('loads no analytics for the counter number %j', (id) => {
    expect(addMetrica(id)).toBe(false)
    expect(tags()).toHaveLength(0)
    expect((window as YmWindow).ym).toBeUndefined()
  })

  it('loads the analytics tag once and starts the counter with its options', () => {
    expect(addMetrica('98765432')).toBe(true)
    addMetrica('98765432')
    expect(tags()).toHaveLength(1)
    expect((window as YmWindow).ym!.a![0]).toEqual([
      98765432,
      'init',
      { clickmap: true, trackLinks: true, accurateTrackBounce: true, webvisor: true },
    ])
  })

  it('adds the icon font once', () => {
    addIconFont()
    addIconFont()
    expect(document.head.querySelectorAll('link[href="/fontawesome/css/icons.css"]')).toHaveLength(1)
  })
})
