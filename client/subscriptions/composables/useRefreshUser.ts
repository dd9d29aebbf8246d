// Reads the user record again after something changed it on the service (a paid subscription),
// so the navigation bar's card shows the change without a restart.
import { checkSession } from '@/core/api'
import { useUserData } from '@/core/layout/userData'
import { useUserStore, type UserRecord } from '@/core/stores/user'

export function useRefreshUser() {
  const userData = useUserData()
  const userStore = useUserStore()
  return async function refreshUser(): Promise<void> {
    const session = await checkSession<UserRecord>()
    if (!session.isAuthenticated || !session.data || typeof session.data !== 'object') return
    userStore.setUser(session.data)
    userData.value = session.data
  }
}
