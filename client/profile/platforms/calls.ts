// The calls of the platform flows, as answers that never throw: the flows decide what a failure
// shows, and tests hand them a table of answers instead of a service.
import { accountEndpoints, serviceEndpoints, serviceRequest, useAccountApi, type HttpMethod } from '@/core/api'
import { serviceRoots } from '@/core/configs'

export type Answer<T = Record<string, unknown>> = { ok: true; data: T } | { ok: false; error: unknown }

export interface PlatformCalls {
  /** The Steam look-up: a plain call without the session's token. */
  steamAvatar(steamId: string): Promise<Answer>
  account(path: string, method: HttpMethod, body?: unknown): Promise<Answer>
  /** Reads the user record again, which refreshes every card. */
  reloadUser(): Promise<void>
}

export async function accountAnswer(path: string, method: HttpMethod, body?: unknown): Promise<Answer> {
  const { data, error } = await useAccountApi<Record<string, unknown>>(path, method, body)
  if (error.value) return { ok: false, error: error.value }
  return { ok: true, data: data.value ?? {} }
}

export function serviceCalls(reloadUser: () => Promise<void>): PlatformCalls {
  return {
    async steamAvatar(steamId) {
      try {
        const url = serviceRoots().serverUrl + serviceEndpoints.steamAvatar(steamId)
        return { ok: true, data: (await serviceRequest<Record<string, unknown>>(url, { anonymous: true })) ?? {} }
      } catch (error) {
        return { ok: false, error }
      }
    },
    account: accountAnswer,
    reloadUser,
  }
}

export { accountEndpoints }
