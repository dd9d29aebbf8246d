import { inject, ref, type InjectionKey, type Ref } from 'vue'
import type { UserRecord } from '../stores/user'

/** The user record the layout loaded, null until it is known or when nobody is signed in. */
export type UserData = Ref<UserRecord | null>

export const USER_DATA_KEY = 'userData' as unknown as InjectionKey<UserData>

/** The layout's user record; outside the layout (tests, pages without it) an empty one. */
export function useUserData(): UserData {
  return inject(USER_DATA_KEY, () => ref(null), true)
}
