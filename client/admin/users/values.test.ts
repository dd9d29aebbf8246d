import { describe, expect, it } from 'vitest'
import { dateTimeSeconds, flagSummary, friendshipSeverity, initialOf, pagerState, threadLabel } from './values'

describe('chat message pager', () => {
  it.each([
    // offset, total, shown, text, back, forward
    [0, 50, false, '1 – 50 из 50', false, false],
    [0, 51, true, '1 – 50 из 51', false, true],
    [50, 51, true, '51 – 51 из 51', true, false],
    [50, 170, true, '51 – 100 из 170', true, true],
  ])('at offset %i of %i messages', (offset, total, shown, text, back, forward) => {
    const pager = pagerState(offset, 50, total)
    expect([pager.shown, pager.text, pager.canBack, pager.canForward]).toEqual([shown, text, back, forward])
  })

  it('steps by a page and never below the start', () => {
    expect(pagerState(0, 50, 51).forwardOffset).toBe(50)
    expect(pagerState(50, 50, 51).backOffset).toBe(0)
    expect(pagerState(30, 50, 200).backOffset).toBe(0)
  })
})

describe('achievement flags', () => {
  it.each([
    [null, null, 'no info'],
    [{ confirmed: true }, 'confirmed', '—'],
    [{ confirmed: false, missable: false, grind: false }, 'unconfirmed', '—'],
    // Shown in the list's own order, whatever order the record has; flags without a short name stay out.
    [{ confirmed: true, finish_story: true, grind: true, missable: true, unmissable: true, next_playthrough: true }, 'confirmed', 'miss · grind · finish'],
    [{ difficult: true, time_consuming: true, multiplayer: true }, 'unconfirmed', 'mp · long · hard'],
  ])('%j reads %s, "%s"', (flags, state, text) => {
    expect(flagSummary(flags)).toEqual({ state, text })
  })
})

describe('labels', () => {
  it.each([
    ['PENDING', 'warn'],
    ['ACCEPTED', 'success'],
    ['REJECTED', 'secondary'],
    ['BLOCKED', 'danger'],
    ['FOLLOWING', 'secondary'],
  ])('a %s friendship has a %s badge', (status, severity) => {
    expect(friendshipSeverity(status)).toBe(severity)
  })

  it.each([
    [{ id: 4, thread_type: 'GROUP', name: 'Рейд' }, 'Рейд'],
    [{ id: 4, thread_type: 'GROUP', name: '  ' }, 'Группа #4'],
    [{ id: 9, thread_type: 'DIRECT', name: 'ignored' }, 'Личная #9'],
  ])('thread %j is "%s"', (thread, label) => {
    expect(threadLabel(thread)).toBe(label)
  })

  it('takes an initial from the nickname, "?" without one', () => {
    expect([initialOf('nightowl'), initialOf('ёжик'), initialOf(''), initialOf(null)]).toEqual(['N', 'Ё', '?', '?'])
  })

  it('writes an absent moment as "—"', () => {
    expect([dateTimeSeconds(null), dateTimeSeconds('нет')]).toEqual(['—', '—'])
  })
})
