// The sister projects' wait lists on the service: anonymous visitors are known by the service's
// cookie, so these calls always send credentials (the request layer does so for their address).
import { serviceEndpoints, serviceRequest } from '@/core/api'
import { serviceRoots } from '@/core/configs'

export interface WaitState {
  mine: boolean
  count: number
}

export type Waits = Record<string, WaitState>

export function fetchWaits(): Promise<Waits> {
  return serviceRequest<Waits>(`${serviceRoots().serverUrl}${serviceEndpoints.ecosystemWaits}`)
}

export function setWaiting(slug: string, waiting: boolean): Promise<WaitState> {
  return serviceRequest<WaitState>(`${serviceRoots().serverUrl}${serviceEndpoints.ecosystemWait(slug)}`, {
    method: waiting ? 'POST' : 'DELETE',
  })
}
