import { describe, expect, it } from 'vitest'
import { entry } from '../tests/fixtures'
import { cardBookmarks } from './bookmarks'
import { hoursText, lastLaunchText, lastLaunchTooltip } from './cardTexts'

describe('hours text', () => {
  it.each([
    [0.5, '0,5 ч'],
    [2, '2 ч'],
    [9.96, '10 ч'],
    [12.4, '12 ч'],
    [99.6, '100 ч'],
    [150.6, '151 ч'],
    [999.4, '999 ч'],
    [1500, '1,5k ч'],
    [2000, '2k ч'],
    [12_345, '12,3k ч'],
    [0, '0 ч'],
    [null, '0 ч'],
    [undefined, '0 ч'],
    [Number.NaN, '0 ч'],
    ['12', '0 ч'],
  ])('%s hours read %j', (hours, text) => {
    expect(hoursText(hours)).toBe(text)
  })
})

describe('last launch', () => {
  const now = new Date(2024, 6, 15)
  it.each([
    ['2024-03-05', '05.03', 'Последний запуск: 05.03.2024'],
    ['2023-12-31', '31.12.23', 'Последний запуск: 31.12.2023'],
    ['2009-01-02', '02.01.09', 'Последний запуск: 02.01.2009'],
    ['1970-01-01', 'нет запуска', 'Нет данных о запуске'],
    [null, 'нет запуска', 'Нет данных о запуске'],
    ['', 'нет запуска', 'Нет данных о запуске'],
  ])('%j is shown as %j with the tooltip %j', (date, text, tooltip) => {
    expect(lastLaunchText(date, now)).toBe(text)
    expect(lastLaunchTooltip(date)).toBe(tooltip)
  })

  it('takes the date as written, whatever the time zone', () => {
    // Parsed as UTC midnight, 1 January would be 31 December of the year before west of Greenwich.
    const zone = process.env.TZ
    process.env.TZ = 'America/New_York'
    try {
      expect(lastLaunchText('2024-01-01', new Date(2024, 0, 1, 0, 30))).toBe('01.01')
      expect(lastLaunchTooltip('2024-01-01')).toBe('Последний запуск: 01.01.2024')
    } finally {
      if (zone === undefined) delete process.env.TZ
      else process.env.TZ = zone
    }
  })
})

describe('bookmarks', () => {
  const kinds = (pinned: boolean, changes: Parameters<typeof entry>[0]) =>
    cardBookmarks(entry(changes), pinned).map((b) => `${b.kind}@${b.left}`)

  it.each<[string, boolean, Parameters<typeof entry>[0], string[]]>([
    ['none', false, {}, []],
    ['pinned only', true, {}, ['pinned@8']],
    ['finished', false, { configs: { game_finish: 'finish_success' } }, ['finished@8']],
    ['finished with all achievements', false, { configs: { game_finish: 'finish_success', game_platinum: 'platinum_success' } }, ['platinum@8']],
    ['pinned, finished and perfect', true, { perfect_status: true, configs: { game_finish: 'finish_success' } }, ['pinned@8', 'perfect@32']],
    ['all four flags', true, { perfect_status: true, configs: { game_finish: 'finish_success', game_platinum: 'platinum_success' } }, ['pinned@8', 'perfect@32']],
    ['pinned, finished', true, { configs: { game_finish: 'finish_success' } }, ['pinned@8', 'finished@32']],
    ['all achievements without finishing', true, { configs: { game_platinum: 'platinum_success' } }, ['pinned@8', 'platinum@32']],
  ])('%s', (_name, pinned, changes, expected) => {
    expect(kinds(pinned, changes)).toEqual(expected)
  })
})
