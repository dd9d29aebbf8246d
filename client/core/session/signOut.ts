import type { Router } from 'vue-router'
import { endSession } from '../stores/session'
import { SIGN_IN_PATH } from './returnUrl'

/** The "Выход" entries of the navigation bar and the admin sidebar. */
export async function signOut(router: Router): Promise<void> {
  endSession()
  await router.replace(SIGN_IN_PATH)
}
