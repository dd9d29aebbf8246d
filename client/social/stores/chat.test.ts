import { createPinia, setActivePinia } from 'pinia'
import { beforeEach, describe, expect, it } from 'vitest'
import { useChatStore } from './chat'

beforeEach(() => setActivePinia(createPinia()))

describe('chat store', () => {
  it('counts text unread counts and ignores what is not a number', () => {
    const chat = useChatStore()
    chat.setThreads([{ id: 1, unread_count: '3' }, { id: 2, unread_count: 2 }, { id: 3, unread_count: 'много' }])
    expect(chat.totalUnread).toBe(5)
  })

  it('puts a new thread first and overlays a known one in place, ids compared as text', () => {
    const chat = useChatStore()
    chat.setThreads([{ id: 1, name: 'a', unread_count: 2 }, { id: 2, name: 'b' }])
    chat.upsertThread({ id: '2', unread_count: 0 })
    chat.upsertThread({ id: 9, name: 'новая' })
    chat.upsertThread(null)
    expect(chat.threads).toEqual([{ id: 9, name: 'новая' }, { id: 1, name: 'a', unread_count: 2 }, { id: '2', name: 'b', unread_count: 0 }])
    chat.updateThreadUnread('1', 'x')
    chat.updateThreadUnread(77, 5)
    expect(chat.threads.map((t) => t.unread_count)).toEqual([undefined, 0, 0])
  })
})
