import { describe, expect, it } from 'vitest'
import { expandedOnArrival, gameMenu, isActivePath, isGroupActive, mainMenu, menusFor, toggleGroup, type MenuGroup } from './menus'
import { hidesNavigationBar } from './rules'

function activeTitles(groups: MenuGroup[], path: string) {
  const entries = groups.flatMap((g) => g.entries.filter((e) => isActivePath(path, e.path)))
  return { groups: groups.filter((g) => isGroupActive(g, path)).map((g) => g.title), entries: entries.map((e) => e.title) }
}

describe('active entries and groups', () => {
  it.each<[string, string[], string[]]>([
    ['/user/dashboard', ['Твой Уголок'], ['Актуальное']],
    ['/user/friends/', ['Твой Уголок'], ['Друзья']],
    ['/user/messages/42', ['Твой Уголок'], ['Сообщения']],
    ['/user/messagesX', [], []],
    ['/games', ['Публичная зона'], ['Игры']],
    ['/news', ['Публичная зона'], ['Новости']],
    ['/welcome', [], []],
    ['/', [], []],
  ])('main menu on %s', (path, groups, entries) => {
    const menus = menusFor(path, false)
    expect(menus).toBe(mainMenu)
    expect(activeTitles(menus, path)).toEqual({ groups, entries })
  })

  it.each<[string, string[], string[]]>([
    ['/games/12', ['Меню Игры'], ['Лента']],
    ['/games/12/my-progress', ['Меню Игры'], ['Лента', 'Мой прогресс']],
    ['/games/12/achivements/psn/3', ['Меню Игры'], ['Лента', 'Достижения']],
    ['/games/12/community', ['Меню Игры', 'Сообщество'], ['Лента', 'Игроки']],
    ['/games/12/community/coop/', ['Меню Игры', 'Сообщество'], ['Лента', 'Игроки', 'Кооператив']],
  ])('game menu on %s', (path, groups, entries) => {
    expect(activeTitles(menusFor(path, false), path)).toEqual({ groups, entries })
  })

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

  it('shows the main menu on a game page once the user chose it', () => {
    expect(menusFor('/games/5', true)).toBe(mainMenu)
    expect(menusFor('/games', false)).toBe(mainMenu)
  })
})

describe('group expansion', () => {
  it('opens the active groups on arrival and a header click opens one group and closes the rest', () => {
    const arrived = expandedOnArrival(mainMenu, '/user/library')
    expect([...arrived]).toEqual(['corner'])
    const toPublic = toggleGroup(arrived, 'public')
    expect([...toPublic]).toEqual(['public'])
    expect([...toggleGroup(toPublic, 'public')]).toEqual([])
  })
})

describe('navigation bar visibility', () => {
  it.each<[string, boolean | undefined, boolean]>([
    ['/', undefined, true],
    ['/welcome', undefined, true],
    ['/about', undefined, true],
    ['/account/auth', undefined, true],
    ['/subscription', undefined, true],
    ['/subscription/support-us', undefined, true],
    ['/user/admin/games', true, true],
    ['/user/admin/games', false, false],
    ['/user/admin', true, false],
    ['/user/dashboard', true, false],
    ['/games/1', undefined, false],
    ['/auth/callback', undefined, false],
  ])('%s (staff: %s) hides the bar: %s', (path, staff, hidden) => {
    expect(hidesNavigationBar(path, staff === undefined ? null : { is_staff: staff })).toBe(hidden)
  })
})
