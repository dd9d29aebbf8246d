import { describe, expect, it, vi } from 'vitest'
import { applyFilter, availableFilters, completion, displayTitle, earnedPercent, grouped, ordered, searchIndex, settledFilter, tally } from './filtering'
import { choosePlatform, platformSlug } from './platforms'
import type { Achievement, PlatformGroup } from './types'

const ach = (id: number, extra: Partial<Achievement> = {}): Achievement => ({ id, title: `A${id}`, ...extra })

const steam: PlatformGroup = {
  platform_id: 1,
  platform_title: 'Steam',
  game_platform_infos: [{ platform_info_id: 10, is_user_owned: true, achievements: [ach(1, { achieved: true, achieved_time: '2020-01-01T00:00:00Z' })] }],
}
const ps: PlatformGroup = {
  platform_id: 2,
  platform_title: 'PlayStation',
  game_platform_infos: [
    { platform_info_id: 20, achievements: [ach(2)] },
    { platform_info_id: 21, is_user_owned: true, achievements: [ach(3, { achieved: true, achieved_time: '2024-06-01T00:00:00Z' })] },
  ],
}
const xbox: PlatformGroup = { platform_id: 3, platform_title: 'Xbox', game_platform_infos: [{ platform_info_id: 30, achievements: [ach(4)] }] }
const groups = [steam, ps, xbox]

describe('platform choice', () => {
  it.each([
    ['the route slug first', { slug: 'xbox', stored: '1', current: 2 }, 3, 30],
    ['a slug with more segments', { slug: 'XBOX/extra' }, 3, 30],
    ['then session storage', { slug: 'nintendo', stored: '1', current: 3 }, 1, 10],
    ['then the platform shown before', { stored: '99', current: 3 }, 3, 30],
    ['then the newest unlock, with its own entry', {}, 2, 21],
  ])('takes %s', (_name, input, platform, variant) => {
    const choice = choosePlatform({ groups, ...input })!
    expect(choice.group.platform_id).toBe(platform)
    expect(choice.variant?.platform_info_id).toBe(variant)
  })

  it('reads the kept platform only when the address names none', () => {
    const kept = vi.fn(() => '1')
    expect(choosePlatform({ groups, slug: 'xbox', stored: kept })!.group.platform_id).toBe(3)
    expect(kept).not.toHaveBeenCalled()
    expect(choosePlatform({ groups, slug: 'nintendo', stored: kept })!.group.platform_id).toBe(1)
    expect(kept).toHaveBeenCalledTimes(1)
  })

  it('takes the first group and its owned entry when nothing was unlocked', () => {
    const none = groups.map((g) => ({
      ...g,
      game_platform_infos: g.game_platform_infos!.map((v) => ({ ...v, achievements: v.achievements!.map((a) => ({ ...a, achieved: false })) })),
    }))
    expect(choosePlatform({ groups: [none[1], none[0]] })!.variant?.platform_info_id).toBe(21)
    expect(choosePlatform({ groups: [] })).toBeNull()
  })

  it.each([
    ['PlayStation', 'playstation'],
    ['  Xbox Series X|S ', 'xbox-series-x-s'],
    ['Шторм', 'default'],
  ])('slug of %j is %j', (title, slug) => expect(platformSlug(title)).toBe(slug))
})

describe('filter, search and order', () => {
  const list = [
    ach(1, { title: 'Бета', group: 'default', achieved: true, achievement_details: { missable: true } }),
    ach(2, { title: 'альфа', group: '', description: 'Найти ключ' }),
    ach(3, { title: null, title_en: 'Zeta', group: 'Winter DLC' }),
    ach(4, { title: 'Гамма', group: 'autumn pack', is_platform_unique: true }),
  ]

  it('orders the base game first, then add-ons by name, each by title', () => {
    expect(ordered(list).map((a) => a.id)).toEqual([2, 1, 4, 3])
    expect(grouped(ordered(list)).map((g) => [g.title, g.items.length])).toEqual([['Основная игра', 2], ['autumn pack', 1], ['Winter DLC', 1]])
  })

  it.each([
    ['achieved', '', [1]],
    ['unachieved', '', [2, 3, 4]],
    ['dlc', '', [3, 4]],
    ['unique', '', [4]],
    ['missable', '', [1]],
    ['all', '  КЛЮЧ ', [2]],
    ['base', 'zeta', []],
  ])('filter %s with search %j', (filter, search, ids) => {
    expect(applyFilter(searchIndex(list), filter, search).map((a) => a.id)).toEqual(ids)
  })

  it('counts earned and total per filter in one pass, with no entry for a filter that finds nothing', () => {
    const counts = tally([...list, ach(5, { group: 'Winter DLC', achieved: true, achievement_details: { missable: true, story: false } })])
    expect(Object.fromEntries(counts)).toEqual({
      all: { earned: 2, total: 5 },
      achieved: { earned: 2, total: 2 },
      unachieved: { earned: 0, total: 3 },
      base: { earned: 1, total: 2 },
      dlc: { earned: 1, total: 3 },
      unique: { earned: 0, total: 1 },
      missable: { earned: 2, total: 2 },
    })
  })

  it('returns a filter that finds nothing in the new list to "all"', () => {
    const noDlc = list.filter((a) => !a.group || a.group === 'default')
    expect(settledFilter('dlc', availableFilters(list))).toBe('dlc')
    expect(settledFilter('dlc', availableFilters(noDlc))).toBe('all')
    expect(settledFilter('missable', availableFilters(noDlc))).toBe('missable')
  })

  it('reads titles, the progress bar and the completion mark', () => {
    expect(displayTitle({ title: 'Ключ', title_en: 'Key' })).toBe('Ключ / Key')
    expect(displayTitle({ title: 'Key', title_en: 'Key' })).toBe('Key')
    expect(displayTitle({})).toBe('Без названия')
    expect(earnedPercent({ earned: 3, total: 7 })).toBe(43)
    expect(earnedPercent({ earned: 0, total: 0 })).toBe(0)
    const base = [ach(1, { achieved: true }), ach(2, { group: 'DLC' })]
    expect(completion(base)).toBe('base')
    expect(completion(base.map((a) => ({ ...a, achieved: true })))).toBe('perfect')
    expect(completion([ach(1), ach(2, { achieved: true, group: 'DLC' })])).toBeNull()
  })
})
