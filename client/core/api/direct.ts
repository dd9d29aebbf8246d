import { commonHeaders, authJsonHeaders } from './headers'
import { request, type HttpMethod, type Query } from './http'
import { sendsCredentials } from './endpoints'

export interface DirectCallOptions {
  method?: HttpMethod
  body?: unknown
  query?: Query
  /** Without the session's token even when one is held (sign-on calls). */
  anonymous?: boolean
  /** Headers that replace the common ones. */
  headers?: Record<string, string>
  signal?: AbortSignal
}

/**
 * A one-off JSON call with the common headers. Failures reject with an ApiError for the caller to
 * catch; cookies travel only on the calls that need them.
 */
export function serviceRequest<T = unknown>(url: string, options: DirectCallOptions = {}): Promise<T> {
  const headers = options.headers ?? (options.anonymous ? authJsonHeaders(null) : commonHeaders())
  return request<T>({
    url,
    method: options.method ?? 'GET',
    headers,
    body: options.body,
    query: options.query,
    credentials: sendsCredentials(url) ? 'include' : undefined,
    signal: options.signal,
  })
}
