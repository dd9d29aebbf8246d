// The signed-in player's friends, friend requests and blocked players. The navigation bar, the
// dashboard, the gamer page and the friends page all read this one store.
import { defineStore } from 'pinia'
import { computed, ref } from 'vue'
import { chatApiRequest, chatEndpoints } from '@/core/api'
import { createSessionEpoch } from '@/core/async/latest'
import { registerUserBoundStore } from '@/core/stores/session'

export type SocialId = string | number

/** A friend request as the service sends it; the friends page reads more of it. */
export interface FriendRequest {
  id: SocialId
  from_user?: SocialId | Record<string, unknown> | null
  to_user?: SocialId | Record<string, unknown> | null
  message?: string
  created_at?: string
  updated_at?: string
  [field: string]: unknown
}

export type FriendEntry = Record<string, unknown>
export type BlockedEntry = Record<string, unknown>

/** What every mutating action hands back; it never throws. */
export interface FriendsActionResult<T = unknown> {
  success: boolean
  error?: string
  data?: T
}

interface RequestLists {
  incoming?: unknown
  outgoing?: unknown
  error?: string
}

function errorMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error)
}

function listOf<T>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : []
}

export const useFriendsStore = defineStore(
  'friends',
  () => {
    const friends = ref<FriendEntry[]>([])
    const incomingRequests = ref<FriendRequest[]>([])
    const outgoingRequests = ref<FriendRequest[]>([])
    const blockedUsers = ref<BlockedEntry[]>([])
    const loading = ref(false)
    const error = ref<string | null>(null)
    const lastFetch = ref<number | null>(null)
    // Advanced by clearState: an answer that arrives after a sign-out belongs to the old session.
    const session = createSessionEpoch()

    const incomingRequestsCount = computed(() => incomingRequests.value.length)

    async function fetchFriendRequests(): Promise<FriendsActionResult> {
      loading.value = true
      error.value = null
      const stillOurs = session.capture()
      try {
        const answer = await chatApiRequest<RequestLists>(chatEndpoints.friendRequests)
        if (!stillOurs()) return { success: false, error: 'Сессия завершена' }
        if (!answer.ok) {
          error.value = answer.data?.error || 'Ошибка загрузки заявок'
          return { success: false, error: error.value }
        }
        incomingRequests.value = listOf<FriendRequest>(answer.data?.incoming)
        outgoingRequests.value = listOf<FriendRequest>(answer.data?.outgoing)
        lastFetch.value = Date.now()
        return { success: true }
      } catch (caught) {
        console.error('Ошибка загрузки заявок:', caught)
        if (!stillOurs()) return { success: false, error: errorMessage(caught) }
        error.value = errorMessage(caught)
        return { success: false, error: error.value }
      } finally {
        if (stillOurs()) loading.value = false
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
      incomingRequestsCount,
      fetchFriendRequests,
      clearState,
    }
  },
  {
    // The saved copy only fills the pages until their own load answers; blocks are never saved.
    persist: { storage: 'localStorage', key: 'friends-store', pick: ['friends', 'incomingRequests', 'outgoingRequests', 'lastFetch'] },
  },
)

registerUserBoundStore('friends', () => useFriendsStore().clearState())
