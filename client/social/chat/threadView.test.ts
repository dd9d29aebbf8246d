import { describe, expect, it } from 'vitest'
import { useServiceBase } from '../../tests/support/testServer'
import type { ChatThread } from '../stores/chat'
import { normalizeAttachment, normalizeMessage, picturesOf, isOwnMessage } from './records'
import { ageText, initials, participantsText, previewText, threadDocumentTitle, threadTitle } from './threadView'

const NOW = new Date(2026, 4, 20, 12, 0, 0)
const ago = (ms: number) => new Date(NOW.getTime() - ms).toISOString()

describe('thread view', () => {
  it.each([
    [ago(30_000), 'только что'],
    [ago(59 * 60_000), '59 мин'],
    [ago(23 * 3_600_000), '23 ч'],
    [ago(6 * 86_400_000), '6 д'],
    [new Date(2026, 2, 5, 10).toISOString(), '5 мар'],
    ['never', ''],
  ])('age of %s is %j', (time, text) => expect(ageText(time, NOW)).toBe(text))

  it.each([
    [1, '1 участник'],
    [3, '3 участника'],
    [5, '5 участников'],
    [21, '21 участник'],
    [12, '12 участников'],
  ])('%i members read %j', (n, text) => expect(participantsText(n)).toBe(text))

  it('names threads and previews their last message', () => {
    const group: ChatThread = { id: 3, thread_type: 'GROUP', name: '', last_message: { sender_id: 7, sender_nickname: 'lena', message_type: 'GIF' } }
    const direct: ChatThread = {
      id: '4',
      thread_type: 'DIRECT',
      participants_info: [{ user_id: 1, nickname: 'player' }, { id: 2, nickname: 'nightowl' }],
      last_message: { sender_id: '1', content: 'привет', message_type: 'TEXT' },
    }
    expect([threadTitle(group, 1), threadDocumentTitle(group, 1), previewText(group, 1)]).toEqual(['Групповой чат', 'Групповой чат', 'lena: 🎬 GIF'])
    expect([threadTitle(direct, 1), threadDocumentTitle(direct, 1), previewText(direct, 1)]).toEqual(['nightowl', 'Чат с nightowl', 'Вы: привет'])
    expect(previewText({ id: 5 }, 1)).toBe('Нет сообщений')
    expect([initials('Анна Мария Ли'), initials('  nightowl '), initials('')]).toEqual(['АМ', 'NI', 'И'])
  })
})

describe('message records', () => {
  it('fills an attachment field by field with its defaults', () => {
    expect(normalizeAttachment({ media_id: 9, type: 'GIF', name: 'a.gif', content_type: 'image/gif', size: '12', state: 'SENT', url: '/media/chat/x.gif', thread: 3 })).toEqual({
      id: '9',
      media_type: 'GIF',
      original_name: 'a.gif',
      mime_type: 'image/gif',
      size: 12,
      status: 'SENT',
      secure_url: '/media/chat/x.gif',
      thread_id: 3,
    })
    const blank = normalizeAttachment({})
    expect(blank).toMatchObject({ media_type: 'IMAGE', original_name: '', size: 0, status: 'DRAFT', secure_url: '', thread_id: null })
    expect(blank.id).toMatch(/^tmp-\d+-[0-9a-z]+$/)
  })

  it('shows an older picture message from its content by the social avatar rule', () => {
    useServiceBase('https://api.vantor.test')
    const legacy = normalizeMessage({ id: 1, message_type: 'IMAGE', content: 'media/x.png' })
    expect(picturesOf(legacy)).toEqual([{ url: 'https://api.vantor.test/x.png', alt: 'Вложение', isGif: false }])
    const withMedia = normalizeMessage({ id: 2, content: 'смотри', media: [{ id: 5, secure_url: '/media/chat/a.png', original_name: 'a.png' }] })
    expect(picturesOf(withMedia)).toEqual([{ url: 'https://api.vantor.test/chat/a.png', alt: 'a.png', isGif: false }])
  })

  it.each([
    [{ sender: 5 }, 5, true],
    [{ sender: '5' }, 5, true],
    [{ sender_info: { id: 5 } }, '5', true],
    [{ sender: 6 }, 5, false],
    [{ sender: 5 }, null, false],
  ])('%j is own for %j: %s', (fields, own, expected) => {
    expect(isOwnMessage(normalizeMessage({ id: 1, ...fields }), own)).toBe(expected)
  })
})
