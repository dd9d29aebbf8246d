import { describe, expect, it } from 'vitest'
import {
  decorateFriend,
  entryLevel,
  FRIEND_LEVEL,
  normalizeBlockedUser,
  relationshipStatus,
  requestAge,
  requestRow,
  requestRows,
  sameId,
  tabFromQuery,
  type RelationshipLists,
} from './records'

describe('ids', () => {
  it.each([
    [5, '5', true],
    ['12', 12, true],
    [5, 6, false],
    [null, null, false],
    [undefined, 'undefined', false],
    [0, '0', true],
    [{ id: 7, nickname: 'x' }, 7, true],
    [{ nickname: 'no id' }, undefined, false],
  ])('%j and %j are the same: %s', (a, b, same) => {
    expect(sameId(a, b)).toBe(same)
  })
})

describe('levels', () => {
  it.each([
    ['7.9', 7],
    [-3, 0],
    ['abc', 0],
    [12, 12],
    [null, 4], // absent: the next candidate decides
  ])('a friend with vantor_level %j shows %i', (level, shown) => {
    const entry = { vantor_level: level, friend_vantor_level: '4.5' }
    expect(entryLevel(entry, FRIEND_LEVEL)).toBe(shown)
    expect(decorateFriend(entry).vantor_level).toBe(shown)
  })

  it('reads the nested level last and gives 0 without any', () => {
    expect(entryLevel({ user_configs: { vantor_level: '9' } }, FRIEND_LEVEL)).toBe(9)
    expect(entryLevel({}, FRIEND_LEVEL)).toBe(0)
  })

  it.each([
    [{ from_user_vantor_level: 'abc', vantor_level: '7.9' }, 7],
    [{ from_user_vantor_level: -3 }, 0],
    [{ from_user_vantor_level: null, from_user_info: { vantor_level: 3 } }, 3],
    [{ from_user_vantor_level: '', from_user: { id: 1, user_configs: { vantor_level: 11 } } }, 11],
    [{ from_user_vantor_level: 'abc' }, 0],
  ])('a request row %j shows level %i: unreadable candidates fall through', (request, level) => {
    expect(requestRow({ id: 1, ...request }, 'incoming').level).toBe(level)
  })

  it('a blocked entry with an unreadable first candidate shows 0', () => {
    expect(normalizeBlockedUser({ vantor_level: 'abc', blocked_user_vantor_level: 8 }).vantorLevel).toBe(0)
  })
})

describe('friend entries', () => {
  it('adds the avatar and the since-label, empty without a date', () => {
    expect(decorateFriend({ friend_avatar: '/a.svg', created_at: '2024-03-05T10:00:00' })).toMatchObject({
      friend_avatar_url: '/a.svg',
      friend_since_label: 'В друзьях с 05.03.2024',
    })
    expect(decorateFriend({ createdAt: '2023-12-31' }).friend_since_label).toBe('В друзьях с 31.12.2023')
    expect(decorateFriend({})).toMatchObject({ friend_avatar_url: null, friend_since_label: '' })
  })
})

describe('normalizeBlockedUser', () => {
  it.each([
    [
      'a record of the service (outgoing)',
      { id: 3, direction: 'outgoing', user_id: 9, nickname: 'grind', avatar: '/a.svg', vantor_level: 5, created_at: 't1' },
      { direction: 'outgoing', userId: 9, nickname: 'grind', avatar: '/a.svg', vantorLevel: 5, vantor_level: 5, blockedByMe: true, id: 3, createdAt: 't1', updatedAt: null },
    ],
    [
      'no direction but a blocked user',
      { blocked_user_id: '4', blocked_user_nickname: 'x', blocked_user_avatar: '/b.svg' },
      { direction: 'outgoing', userId: '4', nickname: 'x', avatar: '/b.svg', blockedByMe: true },
    ],
    [
      'no direction, only a sender record',
      { from_user: { id: 8, nickname: 'ignored' }, from_user_info: { nickname: 'vlad', avatar_url: '/v.svg', vantor_level: '2.5' } },
      { direction: 'incoming', userId: 8, nickname: 'vlad', avatar: '/v.svg', vantorLevel: 2, blockedByMe: false },
    ],
    [
      'incoming with both sides',
      { direction: 'incoming', from_user: 8, to_user: 1 },
      { userId: 8, nickname: '', avatar: null, vantorLevel: 0, blockedByMe: false, id: null },
    ],
    ['nothing at all', {}, { direction: 'incoming', userId: null, blockedByMe: false }],
  ])('%s', (_name, record, expected) => {
    expect(normalizeBlockedUser(record)).toMatchObject(expected)
  })
})

describe('relationship status', () => {
  const blocked = (userId: unknown, blockedByMe: boolean) => normalizeBlockedUser({ user_id: userId, direction: blockedByMe ? 'outgoing' : 'incoming' })
  const lists: RelationshipLists = {
    friends: [{ friend_id: 1 }, { friend_id: '6' }],
    outgoingRequests: [{ id: 10, to_user: { id: 2, nickname: 'two' } }],
    incomingRequests: [{ id: 11, from_user: '3' }, { id: 12, from_user: 2 }],
    blockedUsers: [blocked(1, true), blocked(4, true), blocked(5, false), blocked('3', true)],
  }
  it.each([
    ['1', 'FRIEND'], // also blocked: friendship wins
    [6, 'FRIEND'],
    [2, 'PENDING_SENT'], // also received: sent wins
    [3, 'PENDING_RECEIVED'],
    ['4', 'BLOCKED_BY_ME'],
    [5, 'BLOCKED_BY_THEM'],
    [7, 'NONE'],
    [null, 'NONE'],
  ])('user %j is %s', (userId, status) => {
    expect(relationshipStatus(lists, userId)).toBe(status)
  })
})

describe('request rows', () => {
  it('shows the other party of each direction and sorts newest first, undated last', () => {
    const rows = requestRows(
      [
        { id: 1, from_user: 5, from_user_nickname: '', from_user_info: { nickname: 'fox', avatar_url: '/f.svg' }, created_at: '2024-05-01T00:00:00Z' },
        { id: 2, from_user: { id: 6, nickname: 'mage', avatar_url: '/m.svg' } },
      ],
      [{ id: 3, to_user: 7, to_user_nickname: 'katya', from_user_nickname: 'me', updated_at: '2024-05-03T00:00:00Z', message: 'Привет' }],
    )
    expect(rows.map((r) => [r.id, r.direction, r.nickname, r.avatar, r.message])).toEqual([
      [3, 'outgoing', 'katya', null, 'Привет'],
      [1, 'incoming', 'fox', '/f.svg', ''],
      [2, 'incoming', 'mage', '/m.svg', ''],
    ])
    expect(requestRow({ id: 4 }, 'outgoing').nickname).toBe('Игрок')
  })

  const now = new Date(2024, 4, 20, 12, 0).getTime()
  const DAY = 86_400_000
  it.each([
    [now - 60_000, 'Сегодня'],
    [now - DAY, 'Вчера'],
    [now - 2 * DAY, '2 дн. назад'],
    [now - 6 * DAY - 1000, '6 дн. назад'],
    [new Date(2024, 2, 5, 12, 0).getTime(), '5 мар.'],
    [0, ''],
  ])('a request from %i reads %j', (time, text) => {
    expect(requestAge(time, now)).toBe(text)
  })
})

describe('tab from the address', () => {
  it.each([
    ['requests', 1],
    ['blocked', 2],
    ['Blocked', 0],
    [['blocked', 'requests'], 2],
    [undefined, 0],
    ['friends', 0],
  ])('tab=%j opens tab %i', (value, tab) => {
    expect(tabFromQuery(value)).toBe(tab)
  })
})
