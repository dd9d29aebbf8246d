// The signed-in player's friends, friend requests and blocked players. The navigation bar, the
// dashboard, the gamer page, the friends page and the conversations all read this one store.
import { defineStore } from 'pinia'
import { computed, ref } from 'vue'
import { chatApiRequest, chatEndpoints, FAILURE_TEXTS, type ChatResult, type FailureKind } from '@/core/api'
import { createSessionEpoch } from '@/core/async/latest'
import { registerUserBoundStore } from '@/core/stores/session'
import {
  decorateFriend,
  normalizeBlockedUser,
  relationshipStatus,
  sameId,
  type BlockedUser,
  type Fields,
  type RelationshipStatus,
  type SocialId,
} from '../friends/records'
import { openDirectThread as openThread, type OpenThreadOptions } from '../friends/openDirectThread'

export type { BlockedUser, RelationshipStatus, SocialId } from '../friends/records'
export { normalizeBlockedUser } from '../friends/records'

/** A friend request as the service sends it. */
export interface FriendRequest {
  id: SocialId
  from_user?: SocialId | Fields | null
  to_user?: SocialId | Fields | null
  message?: string
  created_at?: string
  updated_at?: string
  [field: string]: unknown
}

export type FriendEntry = Fields

/** What every mutating action hands back; it never throws. */
export interface FriendsActionResult<T = unknown> {
  success: boolean
  error?: string
  /** What kind of failure it was (absent on success). */
  kind?: FailureKind
  data?: T
}

interface RequestLists {
  incoming?: unknown
  outgoing?: unknown
}

// A failure of the code around a call, not of the service: the details stay in the console.
function errorMessage(_error: unknown): string {
  return FAILURE_TEXTS.fault
}

function listOf<T>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : []
}

/** The service's reason for a refused call, else the caller's fallback. */
export function refusal(answer: ChatResult<unknown>, fallback: string): string {
  const data = answer.data as { error?: unknown; detail?: unknown } | null | undefined
  for (const reason of [data?.error, data?.detail]) if (typeof reason === 'string' && reason !== '') return reason
  return fallback
}

export const FRIENDS_TEXTS = {
  noUserToSend: 'Не удалось определить пользователя для отправки заявки.',
  noUserToBlock: 'Не удалось определить пользователя для блокировки.',
  noUserToUnblock: 'Не удалось определить пользователя для разблокировки.',
  noFriendship: 'Не удалось найти дружбу для удаления.',
  noFriendshipId: 'Не удалось определить идентификатор дружбы.',
  requestsRestricted: 'Этот игрок ограничил заявки в друзья.',
  noRequest: 'Заявка не найдена.',
} as const

const missing = (id: unknown) => id === null || id === undefined || id === ''

export const useFriendsStore = defineStore(
  'friends',
  () => {
    const friends = ref<FriendEntry[]>([])
    const incomingRequests = ref<FriendRequest[]>([])
    const outgoingRequests = ref<FriendRequest[]>([])
    const blockedUsers = ref<BlockedUser[]>([])
    const loading = ref(false)
    const error = ref<string | null>(null)
    const lastFetch = ref<number | null>(null)
    /** Users whose conversation is being opened; their "write" buttons wait meanwhile. */
    const openingThreads = ref<string[]>([])
    // Advanced by clearState: an answer that arrives after a sign-out belongs to the old session.
    const session = createSessionEpoch()

    const incomingRequestsCount = computed(() => incomingRequests.value.length)
    const lists = () => ({
      friends: friends.value,
      outgoingRequests: outgoingRequests.value,
      incomingRequests: incomingRequests.value,
      blockedUsers: blockedUsers.value,
    })
    const isFriend = (userId: unknown) => friends.value.some((f) => sameId(f.friend_id, userId))
    const hasSentRequest = (userId: unknown) => outgoingRequests.value.some((r) => sameId(r.to_user, userId))
    const hasReceivedRequest = (userId: unknown) => incomingRequests.value.some((r) => sameId(r.from_user, userId))
    const isBlocked = (userId: unknown) => blockedUsers.value.some((b) => b.blockedByMe && sameId(b.userId, userId))
    const getRelationshipStatus = (userId: unknown): RelationshipStatus => relationshipStatus(lists(), userId)
    const isOpeningThread = (userId: unknown) => !missing(userId) && openingThreads.value.includes(String(userId))

    /** One of the three loads: shares the loading flag, keeps the lists on any failure. */
    async function load<T>(
      path: string,
      fallback: string,
      consoleText: string,
      apply: (data: T) => void,
    ): Promise<FriendsActionResult> {
      loading.value = true
      error.value = null
      const stillOurs = session.capture()
      try {
        const answer = await chatApiRequest<T>(path)
        if (!stillOurs()) return { success: false, error: 'Сессия завершена' }
        if (!answer.ok) {
          error.value = refusal(answer, fallback)
          return { success: false, error: error.value, kind: answer.kind }
        }
        apply(answer.data)
        lastFetch.value = Date.now()
        return { success: true }
      } catch (caught) {
        console.error(consoleText, caught)
        if (!stillOurs()) return { success: false, error: errorMessage(caught), kind: 'fault' }
        error.value = errorMessage(caught)
        return { success: false, error: error.value, kind: 'fault' }
      } finally {
        if (stillOurs()) loading.value = false
      }
    }

    const fetchFriends = () =>
      load<unknown>(chatEndpoints.friends, 'Ошибка загрузки друзей', 'Ошибка загрузки друзей:', (data) => {
        friends.value = listOf<Fields>(data).map(decorateFriend)
      })

    const fetchFriendRequests = () =>
      load<RequestLists>(chatEndpoints.friendRequests, 'Ошибка загрузки заявок', 'Ошибка загрузки заявок:', (data) => {
        incomingRequests.value = listOf<FriendRequest>(data?.incoming)
        outgoingRequests.value = listOf<FriendRequest>(data?.outgoing)
      })

    const fetchBlockedUsers = () =>
      load<unknown>(chatEndpoints.blocked, 'Ошибка загрузки заблокированных', 'Ошибка загрузки заблокированных:', (data) => {
        blockedUsers.value = listOf<Fields>(data).map(normalizeBlockedUser)
      })

    async function fetchAll(): Promise<FriendsActionResult[]> {
      return Promise.all([fetchFriends(), fetchFriendRequests(), fetchBlockedUsers()])
    }

    /** A call that changes something: the patch runs only on success and only within the session. */
    async function mutate<T>(
      call: () => Promise<ChatResult<T>>,
      consoleText: string,
      fallback: string,
      onSuccess: (data: T) => void | Promise<void>,
    ): Promise<FriendsActionResult<T>> {
      const stillOurs = session.capture()
      try {
        const answer = await call()
        if (!answer.ok) return { success: false, error: refusal(answer, fallback) }
        if (stillOurs()) await onSuccess(answer.data)
        return { success: true, data: answer.data }
      } catch (caught) {
        console.error(consoleText, caught)
        return { success: false, error: errorMessage(caught) }
      }
    }

    function sendRequest(userId: SocialId, message = '') {
      return mutate<FriendRequest>(
        () => chatApiRequest<FriendRequest>(chatEndpoints.sendFriendRequest, 'POST', { to_user_id: userId, message }),
        'Ошибка отправки заявки:',
        'Ошибка отправки заявки',
        (request) => {
          if (!request || missing(request.id)) return
          const at = outgoingRequests.value.findIndex((r) => sameId(r.id, request.id))
          if (at >= 0) outgoingRequests.value.splice(at, 1, request)
          else outgoingRequests.value.push(request)
        },
      )
    }

    function acceptRequest(requestId: SocialId) {
      return mutate(
        () => chatApiRequest(chatEndpoints.acceptFriend(requestId), 'PATCH'),
        'Ошибка принятия заявки:',
        'Ошибка принятия заявки',
        async () => {
          incomingRequests.value = incomingRequests.value.filter((r) => r.id !== requestId)
          await fetchFriends()
        },
      )
    }

    function rejectRequest(requestId: SocialId) {
      return mutate(
        () => chatApiRequest(chatEndpoints.rejectFriend(requestId), 'PATCH'),
        'Ошибка отклонения заявки:',
        'Ошибка отклонения заявки',
        () => {
          incomingRequests.value = incomingRequests.value.filter((r) => r.id !== requestId)
        },
      )
    }

    function removeFriend(friendshipId: SocialId) {
      return mutate(
        () => chatApiRequest(chatEndpoints.removeFriend(friendshipId), 'DELETE'),
        'Ошибка удаления друга:',
        'Ошибка удаления друга',
        () => {
          friends.value = friends.value.filter((f) => f.friendship_id !== friendshipId)
        },
      )
    }

    function blockUser(userId: SocialId) {
      return mutate(
        () => chatApiRequest(chatEndpoints.blockUser(userId), 'POST'),
        'Ошибка блокировки пользователя:',
        'Ошибка блокировки',
        async () => {
          friends.value = friends.value.filter((f) => !sameId(f.friend_id, userId))
          await fetchBlockedUsers()
        },
      )
    }

    function unblockUser(userId: SocialId) {
      return mutate(
        () => chatApiRequest(chatEndpoints.unblockUser(userId), 'DELETE'),
        'Ошибка разблокировки:',
        'Ошибка разблокировки',
        () => {
          blockedUsers.value = blockedUsers.value.filter((b) => !(b.blockedByMe && sameId(b.userId, userId)))
        },
      )
    }

    // What the public gamer page offers for a viewed player, by the player's user id.

    const incomingRequestFrom = (userId: unknown) => incomingRequests.value.find((r) => sameId(r.from_user, userId))
    const friendEntryOf = (userId: unknown) => friends.value.find((f) => sameId(f.friend_id, userId))

    async function sendRequestTo(userId: SocialId | null | undefined, message = ''): Promise<FriendsActionResult> {
      if (missing(userId)) return { success: false, error: FRIENDS_TEXTS.noUserToSend }
      if (getRelationshipStatus(userId) === 'BLOCKED_BY_THEM') return { success: false, error: FRIENDS_TEXTS.requestsRestricted }
      return sendRequest(userId!, message)
    }

    async function answerRequestFrom(userId: unknown, accept: boolean): Promise<FriendsActionResult> {
      const request = incomingRequestFrom(userId)
      if (!request) return { success: false, error: FRIENDS_TEXTS.noRequest }
      return accept ? acceptRequest(request.id) : rejectRequest(request.id)
    }

    async function removeFriendByUser(userId: unknown): Promise<FriendsActionResult> {
      const entry = friendEntryOf(userId)
      if (!entry) return { success: false, error: FRIENDS_TEXTS.noFriendship }
      const key = (missing(entry.friendship_id) ? entry.id : entry.friendship_id) as SocialId | undefined
      if (missing(key)) return { success: false, error: FRIENDS_TEXTS.noFriendshipId }
      return removeFriend(key!)
    }

    async function blockUserById(userId: SocialId | null | undefined): Promise<FriendsActionResult> {
      if (missing(userId)) return { success: false, error: FRIENDS_TEXTS.noUserToBlock }
      return blockUser(userId!)
    }

    async function unblockUserById(userId: SocialId | null | undefined): Promise<FriendsActionResult> {
      if (missing(userId)) return { success: false, error: FRIENDS_TEXTS.noUserToUnblock }
      return unblockUser(userId!)
    }

    /** Opens the direct conversation with a user, creating it when there is none yet. */
    async function openDirectThread(userId: unknown, options: OpenThreadOptions = {}): Promise<FriendsActionResult> {
      const key = missing(userId) ? null : String(userId)
      if (key !== null && openingThreads.value.includes(key)) return { success: false }
      if (key !== null) openingThreads.value = [...openingThreads.value, key]
      try {
        return await openThread(userId, options)
      } finally {
        if (key !== null) openingThreads.value = openingThreads.value.filter((k) => k !== key)
      }
    }

    function clearState() {
      session.advance()
      friends.value = []
      incomingRequests.value = []
      outgoingRequests.value = []
      blockedUsers.value = []
      loading.value = false
      error.value = null
      lastFetch.value = null
    }

    return {
      friends,
      incomingRequests,
      outgoingRequests,
      blockedUsers,
      loading,
      error,
      lastFetch,
      openingThreads,
      incomingRequestsCount,
      isFriend,
      hasSentRequest,
      hasReceivedRequest,
      isBlocked,
      getRelationshipStatus,
      isOpeningThread,
      fetchFriends,
      fetchFriendRequests,
      fetchBlockedUsers,
      fetchAll,
      sendRequest,
      acceptRequest,
      rejectRequest,
      removeFriend,
      blockUser,
      unblockUser,
      incomingRequestFrom,
      friendEntryOf,
      sendRequestTo,
      answerRequestFrom,
      removeFriendByUser,
      blockUserById,
      unblockUserById,
      openDirectThread,
      clearState,
    }
  },
  {
    // The saved copy only fills the pages until their own load answers; blocks are never saved.
    persist: { storage: 'localStorage', key: 'friends-store', pick: ['friends', 'incomingRequests', 'outgoingRequests', 'lastFetch'] },
  },
)

registerUserBoundStore('friends', () => useFriendsStore().clearState())
