import { describe, expect, it } from 'vitest'
import { ADMIN_GROUPS, isGroupActive, isLinkActive, toggleGroup } from './menu'

const group = (key: string) => ADMIN_GROUPS.find((g) => g.key === key)!
const activeLinks = (path: string) => ADMIN_GROUPS.flatMap((g) => g.links).filter((l) => isLinkActive(path, l.path)).map((l) => l.title)
const activeGroups = (path: string) => ADMIN_GROUPS.filter((g) => isGroupActive(path, g)).map((g) => g.key)

describe('admin menu', () => {
  it.each([
    ['/user/admin/games', ['Игры'], ['content']],
    ['/user/admin/games/', ['Игры'], ['content']],
    ['/user/admin/parsing/hltb/', ['Сводка по источникам', 'HowLongToBeat'], ['parsing']],
    ['/user/admin/users/42', ['Список юзеров'], ['users']],
    ['/user/admin/chat/7', ['Чаты'], ['community']],
    // A shared beginning is not a parent: "games" is not "game-platforms".
    ['/user/admin/game-platforms', ['Платформы игр'], ['content']],
    ['/user/admin/gamesx', [], []],
    ['/user/admin', [], []],
  ])('%s highlights %j in %j', (path, links, groups) => {
    expect(activeLinks(path)).toEqual(links)
    expect(activeGroups(path)).toEqual(groups)
  })

  it('opens one group at a time and closes an open one', () => {
    expect([...toggleGroup(new Set(), 'meta')]).toEqual(['meta'])
    expect([...toggleGroup(new Set(['meta']), 'finance')]).toEqual(['finance'])
    expect([...toggleGroup(new Set(['meta']), 'meta')]).toEqual([])
    expect(group('ecosystem').links).toEqual([{ title: 'Waits-лист', path: '/user/admin/ecosystem' }])
  })
})
