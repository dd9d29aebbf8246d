import { defineStore } from 'pinia'
import { ref } from 'vue'
import { mirrorToken } from './tokenMirror'

export const useAuthStore = defineStore(
  'auth',
  () => {
    const isAuthenticated = ref(false)
    const accessToken = ref<string | null>(null)

    function setToken(token: string | null) {
      accessToken.value = token
      isAuthenticated.value = typeof token === 'string' && token !== ''
      mirrorToken(token)
    }

    function setAuthenticated(flag: boolean) {
      isAuthenticated.value = flag
    }

    function logout() {
      accessToken.value = null
      isAuthenticated.value = false
      mirrorToken(null)
    }

    return { isAuthenticated, accessToken, setToken, setAuthenticated, logout, $reset: logout }
  },
  { persist: { storage: 'localStorage' } },
)

/** The token the next request should carry, or null. */
export function currentToken(): string | null {
  const token = useAuthStore().accessToken
  return typeof token === 'string' && token !== '' ? token : null
}

/**
 * Taken when a request starts: the returned check says whether the session it was sent in is still
 * the current one (no sign-out, no other account since), so that its answer may be used.
 */
export function sessionCheck(): () => boolean {
  const sentWith = currentToken()
  return () => currentToken() === sentWith
}
