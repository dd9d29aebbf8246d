import { SIGN_IN_PATH } from '../session/returnUrl'
import type { UserRecord } from '../stores/user'

const FULL_WIDTH_PATHS = new Set(['/', '/welcome', '/about', SIGN_IN_PATH])

/**
 * Whether the page takes the full width without the navigation bar. Staff in the admin area get
 * the admin sidebar instead; anyone else there is on the way to the dashboard anyway.
 */
export function hidesNavigationBar(path: string, user: UserRecord | null): boolean {
  if (FULL_WIDTH_PATHS.has(path)) return true
  if (path.startsWith('/subscription')) return true
  return path.startsWith('/user/admin/') && user?.is_staff === true
}
