import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { useAuthStore } from '@/core/stores/auth'
import { freshStoreLayer } from '../../tests/support/pinia'
import { withTestServer } from '../../tests/support/testServer'
import { useFriendsStore } from './friends'

const server = withTestServer()
const SIGN_IN_REQUIRED = 'Требуется авторизация'

beforeEach(() => {
  localStorage.clear()
  freshStoreLayer()
  useAuthStore().setToken('tok-1')
  vi.spyOn(console, 'error').mockImplementation(() => {})
  vi.spyOn(console, 'warn').mockImplementation(() => {})
})
afterEach(() => vi.restoreAllMocks())

const friend = (friendshipId: number | string, friendId: number | string, nickname = `f${friendId}`) => ({
  friendship_id: friendshipId,
  friend_id: friendId,
  friend_nickname: nickname,
})

describe('loading the lists', () => {
  it('fills all three lists, decorates friends and normalises blocks', async () => {
    server.on('GET /api/chat/friends/', { status: 200, body: [{ ...friend(1, 5), vantor_level: '7.9', created_at: '2024-01-02' }] })
    server.on('GET /api/chat/friends/requests/', { status: 200, body: { incoming: [{ id: 3, from_user: 8 }] } })
    server.on('GET /api/chat/friends/blocked/', { status: 200, body: [{ id: 4, blocked_user_id: 9, nickname: 'g' }] })
    const store = useFriendsStore()
    const results = await store.fetchAll()

    expect(results.every((r) => r.success)).toBe(true)
    expect(store.friends[0]).toMatchObject({ vantor_level: 7, friend_since_label: 'В друзьях с 02.01.2024' })
    expect(store.outgoingRequests).toEqual([])
    expect(store.incomingRequestsCount).toBe(1)
    expect(store.blockedUsers[0]).toMatchObject({ userId: 9, blockedByMe: true })
    expect([store.loading, store.error, typeof store.lastFetch]).toEqual([false, null, 'number'])
    expect(server.received.every((r) => r.headers.authorization === 'Bearer tok-1')).toBe(true)
  })

  it.each([
    ['a refusal with a reason', { status: 500, body: { error: 'Сбой базы' } }, 'Сбой базы'],
    ['a refusal without one', { status: 500, body: {} }, 'Ошибка загрузки друзей'],
    ['a non-list answer counts as empty', { status: 200, body: { results: [] } }, null],
  ])('%s', async (_name, answer, error) => {
    const store = useFriendsStore()
    store.friends = [friend(1, 5)]
    server.on('GET /api/chat/friends/', answer)
    const result = await store.fetchFriends()
    expect(store.error).toBe(error)
    expect(store.friends).toEqual(error === null ? [] : [friend(1, 5)])
    expect(result.success).toBe(error === null)
  })

  it('a 403 sends the player to sign in and leaves the lists as they were', async () => {
    const assign = vi.spyOn(window.location, 'assign').mockImplementation(() => {})
    const store = useFriendsStore()
    store.incomingRequests = [{ id: 1, from_user: 2 }]
    server.on('GET /api/chat/friends/requests/', { status: 403, body: { detail: 'Нет' } })
    server.on('PATCH /api/chat/friends/accept/1/', { status: 403, body: { detail: 'Нет' } })

    expect(await store.fetchFriendRequests()).toEqual({ success: false, error: SIGN_IN_REQUIRED, kind: 'forbidden' })
    expect(await store.acceptRequest(1)).toMatchObject({ success: false, error: SIGN_IN_REQUIRED })
    expect(store.incomingRequests).toEqual([{ id: 1, from_user: 2 }])
    expect(assign).toHaveBeenCalledTimes(2)
    expect(assign).toHaveBeenCalledWith('/account/auth')
  })

  it('drops an answer that arrives after a sign-out', async () => {
    server.on('GET /api/chat/friends/', { status: 200, body: [friend(1, 5)], delayMs: 50 })
    const store = useFriendsStore()
    const pending = store.fetchFriends()
    store.clearState()
    await pending
    expect(store.friends).toEqual([])
    expect(store.lastFetch).toBeNull()
  })
})

describe('persistence', () => {
  it('keeps friends and requests under "friends-store", never the blocks', async () => {
    const store = useFriendsStore()
    store.friends = [friend(1, 5)]
    store.outgoingRequests = [{ id: 2, to_user: 6 }]
    store.blockedUsers = [{ userId: 7, blockedByMe: true } as never]
    store.lastFetch = 123
    await Promise.resolve()
    const saved = JSON.parse(localStorage.getItem('friends-store') ?? 'null')
    expect(saved).toEqual({ friends: [friend(1, 5)], incomingRequests: [], outgoingRequests: [{ id: 2, to_user: 6 }], lastFetch: 123 })

    freshStoreLayer()
    const restored = useFriendsStore()
    expect([restored.friends, restored.blockedUsers, restored.lastFetch]).toEqual([[friend(1, 5)], [], 123])
  })
})

describe('changing relationships', () => {
  it('accepting removes only the strictly equal request, then reloads friends', async () => {
    const store = useFriendsStore()
    store.incomingRequests = [{ id: 12, from_user: 1 }, { id: '12', from_user: 2 }]
    server.on('PATCH /api/chat/friends/accept/12/', { status: 200, raw: '' })
    server.on('GET /api/chat/friends/', { status: 200, body: [friend(30, 1)] })
    expect(await store.acceptRequest(12)).toMatchObject({ success: true })
    expect(store.incomingRequests).toEqual([{ id: '12', from_user: 2 }])
    expect(store.friends.map((f) => f.friend_id)).toEqual([1])
  })

  it('sending replaces the outgoing request with the same id or appends it', async () => {
    const store = useFriendsStore()
    store.outgoingRequests = [{ id: '4', to_user: 9, message: 'old' }]
    server.on('POST /api/chat/friends/send/', (req) => {
      const body = JSON.parse(req.body)
      return { status: 201, body: { id: body.to_user_id === 9 ? 4 : 5, to_user: body.to_user_id, message: body.message } }
    })
    await store.sendRequest(9, 'new')
    const appended = await store.sendRequest('10')
    expect(appended).toEqual({ success: true, data: { id: 5, to_user: '10', message: '' } })
    expect(store.outgoingRequests).toEqual([
      { id: 4, to_user: 9, message: 'new' },
      { id: 5, to_user: '10', message: '' },
    ])
    expect(store.getRelationshipStatus('9')).toBe('PENDING_SENT')
  })

  it('removal by friendship id is strict; an empty success body counts', async () => {
    const store = useFriendsStore()
    store.friends = [friend(3, 5), friend('3', 6)]
    server.on('DELETE /api/chat/friends/remove/3/', { status: 204, raw: '' })
    expect(await store.removeFriend(3)).toMatchObject({ success: true })
    expect(store.friends).toEqual([friend('3', 6)])
  })

  it('blocking drops the friend and reloads blocks; unblocking drops only my own block of that user', async () => {
    const store = useFriendsStore()
    store.friends = [friend(3, '5'), friend(4, 6)]
    server.on('POST /api/chat/friends/block/5/', { status: 200, body: { success: true } })
    server.on('GET /api/chat/friends/blocked/', { status: 200, body: [{ direction: 'outgoing', user_id: 5 }, { direction: 'incoming', user_id: 5 }] })
    server.on('DELETE /api/chat/friends/unblock/5/', { status: 200, body: { success: true } })

    await store.blockUser(5)
    expect(store.friends.map((f) => f.friend_id)).toEqual([6])
    expect(store.getRelationshipStatus(5)).toBe('BLOCKED_BY_ME')
    await store.unblockUser(5)
    expect(store.blockedUsers).toMatchObject([{ userId: 5, blockedByMe: false }])
    expect(store.getRelationshipStatus(5)).toBe('BLOCKED_BY_THEM')
  })

  it.each([
    ['the service reason', { status: 400, body: { error: 'Вы уже друзья.' } }, 'Вы уже друзья.'],
    ['the detail when there is no error field', { status: 400, body: { detail: 'Пользователь не найден.' } }, 'Пользователь не найден.'],
    ['the fallback', { status: 500, body: {} }, 'Ошибка отправки заявки'],
  ])('a refused request reports %s and changes nothing', async (_name, answer, error) => {
    const store = useFriendsStore()
    server.on('POST /api/chat/friends/send/', answer)
    expect(await store.sendRequest(9)).toEqual({ success: false, error })
    expect(store.outgoingRequests).toEqual([])
  })

  it('the gamer page actions check what they need before calling', async () => {
    const store = useFriendsStore()
    store.blockedUsers = [{ userId: 8, blockedByMe: false } as never]
    store.friends = [{ friend_id: 4 }]
    expect(await store.sendRequestTo(8)).toEqual({ success: false, error: 'Этот игрок ограничил заявки в друзья.' })
    expect(await store.sendRequestTo(null)).toEqual({ success: false, error: 'Не удалось определить пользователя для отправки заявки.' })
    expect(await store.removeFriendByUser(5)).toEqual({ success: false, error: 'Не удалось найти дружбу для удаления.' })
    expect(await store.removeFriendByUser('4')).toEqual({ success: false, error: 'Не удалось определить идентификатор дружбы.' })
    expect(await store.blockUserById(undefined)).toEqual({ success: false, error: 'Не удалось определить пользователя для блокировки.' })
    expect(server.received).toEqual([])
  })
})

describe('openDirectThread', () => {
  const go = vi.fn()
  beforeEach(() => go.mockReset())
  const direct = (id: number, participants: unknown[]) => ({ id, thread_type: 'DIRECT', participants })

  it('opens the existing direct thread found by participants or their records', async () => {
    server.on('GET /api/chat/threads/', {
      status: 200,
      body: [{ id: 1, thread_type: 'GROUP', participants: [5] }, { id: 2, thread_type: 'DIRECT', participants: [], participants_info: [{ id: '5' }] }],
    })
    expect(await useFriendsStore().openDirectThread('5', { go })).toEqual({ success: true })
    expect(go).toHaveBeenCalledWith('/user/messages/2')
  })

  it('creates the thread with the user id as a number when the list fails', async () => {
    server.on('GET /api/chat/threads/', { status: 500, body: {} })
    server.on('POST /api/chat/threads/create/', { status: 201, body: { id: 44 } })
    await useFriendsStore().openDirectThread('7', { go })
    expect(JSON.parse(server.received[1].body)).toEqual({ thread_type: 'DIRECT', participant_ids: [7] })
    expect(go).toHaveBeenCalledWith('/user/messages/44')
  })

  it('a refused creation opens a thread that appeared meanwhile, else fails with the reason', async () => {
    let lists = 0
    server.on('GET /api/chat/threads/', () => ({ status: 200, body: lists++ === 0 ? [] : [direct(9, [7])] }))
    server.on('POST /api/chat/threads/create/', { status: 400, body: { error: 'Беседа уже есть' } })
    await useFriendsStore().openDirectThread(7, { go })
    expect(go).toHaveBeenCalledWith('/user/messages/9')

    server.on('GET /api/chat/threads/', { status: 200, body: [] })
    expect(await useFriendsStore().openDirectThread(8, { go })).toEqual({ success: false, error: 'Беседа уже есть' })
  })

  it('ignores a second opening for the same user while one runs, and needs a user', async () => {
    server.on('GET /api/chat/threads/', { status: 200, body: [direct(3, [6])], delayMs: 30 })
    const store = useFriendsStore()
    const first = store.openDirectThread(6, { go })
    expect(store.isOpeningThread(6)).toBe(true)
    expect(await store.openDirectThread('6', { go })).toEqual({ success: false })
    await first
    expect(store.isOpeningThread(6)).toBe(false)
    expect(go).toHaveBeenCalledTimes(1)
    expect(await store.openDirectThread(null, { go })).toEqual({ success: false, error: 'Не удалось определить пользователя для диалога.' })
  })
})
