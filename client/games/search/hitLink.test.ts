import { describe, expect, it } from 'vitest'
import { hitLink } from './hitLink'

describe('hitLink', () => {
  it.each([
    ['/games/12', '/games/12'],
    ['/games/12/achivements/view/345', '/games/12/achivements/view/345'],
    ['/games/12?tab=1#top', '/games/12?tab=1#top'],
    ['https://elsewhere.example/games/12', '/games/7'],
    ['//elsewhere.example/games/12', '/games/7'],
    ['/\\elsewhere.example', '/games/7'],
    ['javascript:alert(1)', '/games/7'],
    ['games/12', '/games/7'],
    ['', '/games/7'],
    [undefined, '/games/7'],
  ])('%j → %s', (url, expected) => {
    expect(hitLink({ type: 'game', id: 7, url })).toBe(expected)
  })
})
