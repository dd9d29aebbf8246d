import { afterEach, describe, expect, it } from 'vitest'
import { useServiceBase } from '../../tests/support/testServer'
import { avatarOf, countersOf, formatXboxLevel, initialOf, levelOf, platformLevelsOf, tierOf } from './userCard'

afterEach(() => delete (globalThis as { __VANTOR_CONFIG__?: unknown }).__VANTOR_CONFIG__)

describe('the mini card', () => {
  it.each<[unknown, string]>([
    [1, 'gold'], [2, 'gold'], [5, 'gold'], [6, 'gold'], ['6', 'gold'],
    [3, 'silver'], [4, 'silver'],
    [7, 'regular'], [null, 'regular'], [undefined, 'regular'],
  ])('subscription type %j gives the %s tier', (id, tier) => {
    expect(tierOf({ subscription_info: id === undefined ? {} : { id: id as number } })).toBe(tier)
    expect(tierOf({})).toBe('regular')
  })

  it('takes the first non-empty avatar field through the image rule, else the initial', () => {
    useServiceBase('https://api.vantor.example')
    expect(avatarOf({ avatar: '', avatar_url: null, xbox_img: '/media/x.png', ps_img: 'http://cdn.example/p.png' })).toBe(
      'https://api.vantor.example/media/x.png',
    )
    expect(avatarOf({ avatar: '', steam_img: '' })).toBeNull()
    expect(initialOf({ nickname: 'ёжик' })).toBe('Ё')
    expect(initialOf({ nickname: '' })).toBe('?')
  })

  it('reads level, counters and platform levels only from a record that has configs', () => {
    expect(levelOf({})).toBeNull()
    expect(countersOf({})).toEqual([])
    expect(levelOf({ user_configs: {} })).toBe(0)
    expect(countersOf({ user_configs: { games_played: 12, games_perfect: '3' } })).toEqual([
      { label: 'Сыграно', value: 12 },
      { label: 'Завершено', value: 0 },
      { label: 'Идеально', value: 0 },
      { label: 'Совершенно', value: 3 },
    ])
    expect(platformLevelsOf({ user_configs: { ps_level: 0, steam_level: 14, xbox_level: 23456 } })).toEqual([
      { platform: 'Steam', text: '14' },
      { platform: 'Xbox', text: '23,5K' },
    ])
    expect(platformLevelsOf({ user_configs: { ps_level: 12345 } })).toEqual([{ platform: 'PlayStation', text: '12\u00a0345' }])
  })

  it.each([
    [999, '999'],
    [1000, '1,0K'],
    [1050, '1,1K'],
    [125_400, '125,4K'],
  ])('shows an Xbox level of %d as %s', (value, text) => {
    expect(formatXboxLevel(value)).toBe(text)
  })
})
