import { apiRoots } from './endpoints'
import { serviceRequest } from './direct'
import type { HttpMethod, Query } from './http'

export interface SupportRequestOptions {
  method?: HttpMethod
  body?: unknown
  query?: Query
}

/** One call to the support desk; failures reach the caller as ApiError values. */
export function supportApiRequest<T = unknown>(path: string, options: SupportRequestOptions = {}): Promise<T> {
  return serviceRequest<T>(`${apiRoots.support()}${path}`, options)
}
