import { ref, shallowRef, type Ref, type ShallowRef } from 'vue'
import { serviceRoots } from '../configs'
import { sessionCheck, useAuthStore } from '../stores/auth'
import { endSession } from '../stores/session'
import { ApiError } from './errors'
import { kindOf, type FailureKind } from './failure'
import { accountEndpoints } from './endpoints'
import { commonHeaders } from './headers'
import { request, type HttpMethod } from './http'

export interface ReactiveRequest<T> {
  data: ShallowRef<T | null>
  pending: Ref<boolean>
  error: ShallowRef<ApiError | null>
  refresh: () => Promise<void>
}

function asApiError(error: unknown): ApiError {
  if (error instanceof ApiError) return error
  // Not a failure of the call but of the code around it: the service is not to blame, and the
  // message stays in the console.
  return new ApiError(error instanceof Error ? error.message : String(error), { cause: error, kind: 'fault' })
}

/**
 * A request that fills reactive results and never throws. A refused session (a 401 of these roots)
 * means the service no longer accepts the token: the session ends, and `onUnauthorized` adds what
 * the caller's area does next. Every other failure, an outage among them, only fills `error`.
 */
export async function reactiveRequest<T>(
  url: string,
  method: HttpMethod,
  body: unknown,
  onUnauthorized?: () => void,
): Promise<ReactiveRequest<T>> {
  const data = shallowRef<T | null>(null)
  const pending = ref(false)
  const error = shallowRef<ApiError | null>(null)

  async function refresh() {
    pending.value = true
    error.value = null
    const stillOurs = sessionCheck()
    try {
      data.value = await request<T>({ url, method, headers: commonHeaders(), body })
    } catch (caught) {
      const failure = asApiError(caught)
      error.value = failure
      // A refusal of a token that a new sign-in has replaced meanwhile says nothing about the new session.
      if (failure.kind === 'refused' && stillOurs()) {
        endSession()
        onUnauthorized?.()
      }
    } finally {
      pending.value = false
    }
  }

  await refresh()
  return { data, pending, error, refresh }
}

/** A call to the account root whose results a page shows; a 401 ends the session without navigating. */
export function useAccountApi<T = unknown>(path: string, method: HttpMethod = 'GET', body?: unknown): Promise<ReactiveRequest<T>> {
  return reactiveRequest<T>(`${serviceRoots().baseUrl}${path}`, method, body)
}

export interface SessionCheck<T> {
  isAuthenticated: boolean
  data: T | null
  /** Why the check did not confirm the session; absent when it did, or when no token was held. */
  failure?: FailureKind
}

/**
 * Verifies the stored token with the service; without a token nothing is sent. Only a `refused`
 * failure says the token is no longer good: any other leaves the session as it was.
 */
export async function checkSession<T = Record<string, unknown>>(): Promise<SessionCheck<T>> {
  const token = useAuthStore().accessToken
  if (!token) return { isAuthenticated: false, data: null }
  try {
    const data = await request<T>({ url: `${serviceRoots().baseUrl}${accountEndpoints.user}`, headers: commonHeaders() })
    return { isAuthenticated: true, data }
  } catch (error) {
    console.error('Account check failed', error)
    return { isAuthenticated: false, data: null, failure: kindOf(error) ?? 'fault' }
  }
}
