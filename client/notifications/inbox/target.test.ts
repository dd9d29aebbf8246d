import { describe, expect, it } from 'vitest'
import { notificationTarget } from './target'

describe('where an inbox item leads', () => {
  it.each([
    ['chat_unread_reminder', { thread_id: 42 }, '/user/messages/42'],
    ['chat_unread_reminder', { thread_id: 'a/b' }, '/user/messages/a%2Fb'],
    ['chat_unread_reminder', {}, null],
    ['chat_unread_reminder', undefined, null],
    ['friend_request_new', {}, '/user/friends'],
    ['friend_request_accepted', { user_id: 3 }, '/user/friends'],
    ['marketing_news', { thread_id: 1 }, null],
    [undefined, {}, null],
  ])('%s with %o goes to %s', (type_code, data, target) => {
    expect(notificationTarget({ type_code, data })).toBe(target)
  })
})
