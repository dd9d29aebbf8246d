import { describe, expect, it } from 'vitest'
import {
  failingPlatforms,
  moreRequestsLabel,
  requestAge,
  senderAvatar,
  senderLevel,
  senderName,
  shownCount,
  showsAdvertising,
  showsConnectInvitation,
  showsSteamKeyWarning,
} from './rules'

describe('account warnings', () => {
  it.each([
    ['nothing failing', { steam_id: 's', steam_error: '' }, [], false, false],
    ['all three failing, named in order', { ps_id: 'p', steam_error: 'x', xbox_error: 'y', ps_error: 'z' }, ['PlayStation', 'Xbox', 'Steam'], false, false],
    ['no platform linked', {}, [], false, true],
    ['no platform linked, with a key error', { user_configs: { steam_key_error: 'нет ключа' } }, [], false, true],
    ['a key error without Steam linked', { xbox_id: 'x', user_configs: { steam_key_error: 'нет ключа' } }, [], false, false],
    ['a key error with Steam linked', { steam_id: '765', user_configs: { steam_key_error: 'нет ключа' } }, [], true, false],
    ['a blank Steam id counts as none', { steam_id: '  ', user_configs: { steam_key_error: 'e' } }, [], false, true],
  ])('%s', (_name, summary, failing, keyWarning, invitation) => {
    expect(failingPlatforms(summary)).toEqual(failing)
    expect(showsSteamKeyWarning(summary)).toBe(keyWarning)
    expect(showsConnectInvitation(summary)).toBe(invitation)
  })

  it('an unloaded summary shows nothing', () => {
    expect([failingPlatforms(null), showsSteamKeyWarning(null), showsConnectInvitation(null)]).toEqual([[], false, false])
  })
})

describe('game sections', () => {
  it.each([
    [8, false, false, 8],
    [9, false, false, 8],
    [9, false, true, 9],
    [9, true, false, 6],
    [3, true, false, 3],
  ])('%i entries (mobile %s, expanded %s) show %i', (length, mobile, expanded, shown) => {
    expect(shownCount(length, mobile, expanded)).toBe(shown)
  })
})

describe('friend requests', () => {
  it.each([
    ['the flat fields first', { from_user_nickname: 'Ann', from_user_avatar: '/a.png', from_user_info: { nickname: 'B', avatar_url: '/b.png' } }, 'Ann', '/a.png'],
    ['then the info record', { from_user_info: { nickname: 'Bob', avatar_url: '/b.png' }, from_user: { nickname: 'C', avatar_url: '/c.png' } }, 'Bob', '/b.png'],
    ['then the sender record', { from_user: { nickname: 'Cid', avatar_url: '/c.png' } }, 'Cid', '/c.png'],
    ['nothing usable', { from_user: 12, from_user_nickname: '  ' }, 'Игрок', null],
  ])('name and avatar: %s', (_name, request, name, avatar) => {
    expect(senderName(request)).toBe(name)
    expect(senderAvatar(request)).toBe(avatar)
  })

  it.each([
    [{ from_user_vantor_level: 7.9, vantor_level: 3 }, 7],
    [{ from_user_info: { vantor_level: 4 } }, 4],
    [{ from_user: { user_configs: { vantor_level: 12 } } }, 12],
    [{ vantor_level: -3 }, 0],
    [{ from_user_vantor_level: '5', vantor_level: 9 }, 0],
    [{ from_user_vantor_level: Number.POSITIVE_INFINITY }, 0],
    [{}, 0],
  ])('level of %o is %i', (request, level) => {
    expect(senderLevel(request)).toBe(level)
  })

  const now = new Date(2026, 2, 20, 12, 0)
  it.each([
    [new Date(2026, 2, 20, 2, 0), 'Сегодня'],
    [new Date(2026, 2, 19, 11, 0), 'Вчера'],
    [new Date(2026, 2, 16, 11, 0), '4 дн. назад'],
    [new Date(2026, 2, 5, 11, 0), '5 мар.'],
    ['not a date', ''],
  ])('a request made %s reads "%s"', (at, text) => {
    expect(requestAge(at instanceof Date ? at.toISOString() : at, now)).toBe(text)
  })

  it.each([
    [3, null],
    [4, 'Ещё 1 заявка'],
    [5, 'Ещё 2 заявки'],
    [8, 'Ещё 5 заявок'],
    [24, 'Ещё 21 заявка'],
  ])('%i requests: more button %s', (count, label) => {
    expect(moreRequestsLabel(count)).toBe(label)
  })
})

describe('advertising', () => {
  const free = { subscription_info: {} }
  const silver = { subscription_info: { id: 3, subscription_type: 'Серебряная' } }
  it.each([
    ['a free account in a browser with a block', { inShell: false, blockId: 'R-A-1-1', summary: free }, true],
    ['inside the desktop app', { inShell: true, blockId: 'R-A-1-1', summary: free }, false],
    ['without a configured block', { inShell: false, blockId: '  ', summary: free }, false],
    ['before the summary arrived', { inShell: false, blockId: 'R-A-1-1', summary: null }, false],
    ['a subscriber', { inShell: false, blockId: 'R-A-1-1', summary: silver }, false],
  ])('%s: %s', (_name, options, shown) => {
    expect(showsAdvertising(options)).toBe(shown)
  })
})
