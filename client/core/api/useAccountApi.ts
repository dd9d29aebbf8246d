import { ref, shallowRef, type Ref, type ShallowRef } from 'vue'
import { serviceRoots } from '../configs'
import { sessionCheck, useAuthStore } from '../stores/auth'
import { endSession } from '../stores/session'
import { ApiError, statusOf } from './errors'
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
  return new ApiError(error instanceof Error ? error.message : String(error), { cause: error })
}

/**
 * A request that fills reactive results and never throws. A 401 means the service no longer accepts
 * the token: the session ends, and `onUnauthorized` adds what the caller's area does next.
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
      if (statusOf(failure) === 401 && stillOurs()) {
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
}

/** Verifies the stored token with the service; without a token nothing is sent. */
export async function checkSession<T = Record<string, unknown>>(): Promise<SessionCheck<T>> {
  const token = useAuthStore().accessToken
  if (!token) return { isAuthenticated: false, data: null }
  try {
    const data = await request<T>({ url: `${serviceRoots().baseUrl}${accountEndpoints.user}`, headers: commonHeaders() })
    return { isAuthenticated: true, data }
  } catch {
    return { isAuthenticated: false, data: null }
  }
}
