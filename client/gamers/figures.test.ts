import { describe, expect, it } from 'vitest'
import { complaintPrefill, durationText, isOwnPage, monthsSince, subscriptionTint, xboxScoreFull, xboxScoreShort } from './figures'

describe('С нами уже', () => {
  it.each([
    [25, '2 года и 1 месяц'],
    [21, '1 год и 9 месяцев'],
    [12, '1 год'],
    [11, '11 месяцев'],
    [1, '1 месяц'],
    [0, '0 месяцев'],
    [3, '3 месяца'],
    [60, '5 лет'],
    [134, '11 лет и 2 месяца'],
    [254, '21 год и 2 месяца'],
  ])('%i months read "%s"', (months, text) => expect(durationText(months)).toBe(text))

  it('counts calendar months between the month joined and now', () => {
    const now = new Date(2026, 11, 16)
    expect(monthsSince('2024-11-30', now)).toBe(25)
    expect(monthsSince('2026-12-01T00:00:00Z', now)).toBe(0)
    expect(monthsSince('не дата', now)).toBeNull()
  })
})

describe('Xbox score', () => {
  it.each([
    [12345, '12,3K', '12345 G'],
    [1000, '1,0K', '1000 G'],
    [999, '999', '999 G'],
    [undefined, '0', '0 G'],
  ])('%j reads %s on the public page and %s on the own card', (value, short, full) => {
    expect(xboxScoreShort(value)).toBe(short)
    expect(xboxScoreFull(value)).toBe(full)
  })
})

describe('subscriptionTint', () => {
  it.each([
    [1, 'gold'], [2, 'gold'], [5, 'gold'], [6, 'gold'], [3, 'silver'], [4, 'silver'], [null, null], [7, null],
  ])('%j → %s', (id, tint) => expect(subscriptionTint(id)).toBe(tint))
})

describe('isOwnPage', () => {
  it.each([
    ['same id', { id: 5, nickname: 'Other' }, 'other', { id: 5, nickname: 'me' }, true],
    ['different id, same nickname', { id: 6, nickname: 'me' }, 'me', { id: 5, nickname: 'me' }, false],
    ['id under user', { user: { pk: '5' }, nickname: 'x' }, 'x', { id: 5, nickname: 'me' }, true],
    ['no gamer id: nicknames in lower case', { nickname: 'Me' }, 'Me', { id: 5, nickname: 'me' }, true],
    ['no own id: nickname from the record', { id: 9, nickname: 'ME' }, 'ME', { nickname: 'me' }, true],
    ['no record: the route nickname', null, 'Me', { nickname: 'me' }, true],
    ['signed out', { id: 5 }, 'me', null, false],
  ])('%s', (_name, record, routeNickname, me, own) => expect(isOwnPage(record, routeNickname, me)).toBe(own))
})

describe('complaintPrefill', () => {
  it.each([
    ['nick', 7, 'Профиль: nick (ID 7)\n\nПричина жалобы:\n', 'Жалоба на пользователя: nick'],
    ['nick', null, 'Профиль: nick\n\nПричина жалобы:\n', 'Жалоба на пользователя: nick'],
    ['', null, 'Профиль: пользователь\n\nПричина жалобы:\n', 'Жалоба на пользователя: пользователь'],
  ])('%j %j', (nickname, id, message, subject) =>
    expect(complaintPrefill(nickname, id)).toEqual({ category: 'complaint', subject, message }),
  )
})
