import { describe, expect, it } from 'vitest'
import { isGroupActive } from '@/core/layout/menus'
import { gameMenu } from './gameMenu'

describe('the game menu', () => {
  it('builds the game menu on the numeric id and on nothing for any other id', () => {
    const links = (path: string) => gameMenu(path).flatMap((g) => [g.link, ...g.entries.map((e) => e.path)])
    expect(links('/games/77/walkthrough')).toEqual([
      '/games/77', '/games/77', '/games/77/my-progress', '/games/77/my-notes', '/games/77/about-the-game',
      '/games/77/content-and-news', '/games/77/walkthrough', '/games/77/achivements',
      '/games/77/community', '/games/77/community', '/games/77/community/coop', '/games/77/community/topics',
      '/games/77/community/talks', '/games/77/community/events', '/games/77/community/tournaments',
    ])
    expect(links('/games/elden-ring/my-progress')).toEqual([
      '', '', '/my-progress', '/my-notes', '/about-the-game', '/content-and-news', '/walkthrough', '/achivements',
      '/community', '/community', '/community/coop', '/community/topics', '/community/talks', '/community/events',
      '/community/tournaments',
    ])
    // An entry without an address is never taken for the current page.
    expect(gameMenu('/games/abc').some((g) => isGroupActive(g, '/games/abc'))).toBe(false)
  })

})
