import { serviceRoots } from '../configs'
import { currentRouter } from '../router/current'
import { SIGN_IN_PATH } from '../session/returnUrl'
import type { HttpMethod } from './http'
import { reactiveRequest, type ReactiveRequest } from './useAccountApi'

/** A call to the admin root; a 401 ends the session and leaves the admin area for the sign-in page. */
export function useAdminApi<T = unknown>(path: string, method: HttpMethod = 'GET', body?: unknown): Promise<ReactiveRequest<T>> {
  return reactiveRequest<T>(`${serviceRoots().adminUrl}${path}`, method, body, () => {
    void currentRouter()?.replace(SIGN_IN_PATH)
  })
}
