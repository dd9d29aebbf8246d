import { describe, expect, it } from 'vitest'
import type { Comment } from '../list/types'
import { authorName, complaintMessage, excerpt, leadingType, usefulComments } from './comments'
import { checkLink, linkLabel, normaliseLinkAddress } from './links'
import { playersShare, progressText } from './players'

describe('players share', () => {
  it.each([
    [3, 7, undefined, 'Получили 42,9% игроков (3/7)'],
    [1, 4, undefined, 'Получили 25% игроков (1/4)'],
    [9, 4, undefined, 'Получили 100% игроков (9/4)'],
    [2, 0, 5, 'Получили 40% игроков (2/5)'],
    [5, 0, 0, 'Получили 5 игроков'],
    [0, 0, 0, null],
  ])('%i of %i (site total %s)', (a, t, site, text) => expect(playersShare(a, t, site)).toBe(text))

  it('shows the player progress against the target, capped at 100', () => {
    expect(progressText({ id: 1, progress_max: 40, user_status: { progress: [{ progress_value: 3 }, { progress_value: 10 }] } })).toBe('Ваш прогресс: 25% (10/40)')
    expect(progressText({ id: 1, progress_max: 4, user_status: { progress: [{ progress_value: 9 }] } })).toBe('Ваш прогресс: 100% (9/4)')
    expect(progressText({ id: 1, user_status: { progress: [{ progress_value: 9 }] } })).toBe('Ваш прогресс: 9')
  })
})

describe('links in comments', () => {
  it.each([
    ['example.org/guide', 'https://example.org/guide'],
    ['//example.org', 'https://example.org'],
    ['  http://example.org  ', 'http://example.org'],
    ['ftp://example.org', 'ftp://example.org'],
  ])('%j is sent as %j', (raw, sent) => expect(normaliseLinkAddress(raw)).toBe(sent))

  it.each([
    ['', 'Гайд', 'empty'],
    ['ftp://example.org', 'Гайд', 'invalid'],
    ['javascript://alert(1)', 'Гайд', 'invalid'],
    ['example.org', '   ', 'no-title'],
    ['example.org', 't'.repeat(256), 'title-too-long'],
  ])('refuses %j titled %j: %s', (url, title, reason) => expect(checkLink(url, title)).toEqual({ ok: false, reason }))

  it('accepts a title of exactly 255 characters and labels links without a title by host and path', () => {
    expect(checkLink('example.org', 't'.repeat(255))).toMatchObject({ ok: true, url: 'https://example.org' })
    expect(linkLabel('https://www.example.org/guide/1', '')).toBe('example.org/guide/1')
    expect(linkLabel('https://example.org/', null)).toBe('example.org')
    expect(linkLabel('not a url')).toBe('not a url')
    expect(linkLabel('https://example.org', '  Гайд ')).toBe('Гайд')
  })
})

describe('comments', () => {
  const c = (id: number, types: [string, number, number][], created = '2024-01-01T00:00:00Z'): Comment => ({
    id,
    created_at: created,
    comment_types: types.map(([comment_type, positive_votes, negative_votes]) => ({ comment_type, positive_votes, negative_votes })),
  })

  it('leads with the type of the highest net votes', () => {
    expect(leadingType(c(1, [['question', 5, 4], ['advice', 2, 0]]))?.comment_type).toBe('advice')
    expect(leadingType(c(2, [['question', 0, 3]]))?.comment_type).toBe('question')
    expect(leadingType(c(3, []))).toBeNull()
  })

  it('orders useful comments by net votes, then positive votes, then newest', () => {
    const list = [
      c(1, [['advice', 3, 1]], '2024-01-01T00:00:00Z'),
      c(2, [['advice', 2, 0]], '2024-03-01T00:00:00Z'),
      c(3, [['advice', 5, 2]], '2024-02-01T00:00:00Z'),
      c(4, [['advice', 1, 1], ['question', 1, 0]]),
      c(5, [['advice', 3, 1]], '2024-05-01T00:00:00Z'),
    ]
    const useful = usefulComments(list)
    expect(useful.advice.map((e) => e.comment.id)).toEqual([3, 5, 1, 2])
    expect(useful.question.map((e) => e.comment.id)).toEqual([4])
    expect(useful.useful_link).toEqual([])
  })

  it('names authors, cuts excerpts and writes the complaint', () => {
    expect(authorName({ nickname: '  ', username: ' Ира ' })).toBe('Ира')
    expect(authorName({})).toBe('Аноним')
    expect(excerpt('  ' + 'а'.repeat(230))).toBe('а'.repeat(220) + '…')
    expect(excerpt('коротко ')).toBe('коротко')
    expect(complaintMessage(5, 'плохо')).toBe('Комментарий ID: 5\nТекст: «плохо»\n\nПричина:\n')
    expect(complaintMessage(5, '')).toContain('(текст недоступен)')
  })
})
