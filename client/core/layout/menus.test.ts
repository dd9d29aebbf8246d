import { describe, expect, it } from 'vitest'
import { buildMainMenu, expandedOnArrival, isActivePath, isGroupActive, mainMenu, menusFor, toggleGroup, type MenuGroup } from './menus'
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

  it('shows the main menu on a game page once the user chose it', () => {
    expect(menusFor('/games/5', true)).toBe(mainMenu)
    expect(menusFor('/games', false)).toBe(mainMenu)
  })
})

describe('the main menu from the areas', () => {
  it('puts each area entry into its group by its order, between the core\'s own entries', () => {
    const titles = (groups: MenuGroup[]) => groups.map((g) => [g.id, g.entries.map((e) => e.title)])
    const menu = buildMainMenu((group) =>
      group === 'corner'
        ? [
            { group, order: 15, title: 'Новое', path: '/user/new', icon: 'fa-star', badge: 'fresh' },
            { group, order: 5, title: 'Первое', path: '/user/first', icon: 'fa-1' },
          ]
        : [],
    )
    expect(titles(menu)[0]).toEqual(['corner', ['Первое', 'Актуальное', 'Новое']])
    expect(menu[0].entries[2]).toEqual({ title: 'Новое', path: '/user/new', icon: 'fa-star', badge: 'fresh' })
    expect(menu[1].entries.map((e) => e.title)).not.toContain('Игры')
  })

  it('is today\'s menu with the client\'s areas, badges included', () => {
    expect(mainMenu.map((g) => g.entries.map((e) => (e.badge ? `${e.title}:${e.badge}` : e.title)))).toEqual([
      ['Актуальное:friendRequests', 'Библиотека игр', 'Друзья:friendRequests', 'Сообщения:messages', 'Уведомления:notifications', 'Профиль игрока', 'Данные аккаунта'],
      ['Игры', 'Жанры и темы', 'Сообщества', 'Игроки', 'Ищем тиммейта', 'Активности', 'Общение', 'Помощь и прохождение', 'Новости'],
    ])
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
