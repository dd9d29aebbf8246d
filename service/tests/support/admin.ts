// A service for tests of the admin root: started once for the file, with a staff member's and a
// player's tokens, and the admin API's reads and writes made as staff unless told otherwise.
import { afterAll, beforeAll } from 'vitest'
import { call, signIn, startTestService, type ApiAnswer, type TestService } from './service.js'

export interface AdminService {
  readonly svc: TestService
  readonly staff: string
  readonly player: string
  /** GET /api/admin/<path> with staff's token, or with the one given. */
  get(path: string, token?: string): Promise<ApiAnswer>
  /** A write to /api/admin/<path> as staff. */
  post(path: string, body: unknown, method?: string): Promise<ApiAnswer>
}

export function useAdminService(): AdminService {
  let started: { svc: TestService; staff: string; player: string } | undefined

  beforeAll(async () => {
    const svc = await startTestService()
    started = { svc, staff: await signIn(svc.base, 'staff'), player: await signIn(svc.base, 'player') }
  })
  afterAll(() => started?.svc.stop())

  const ready = () => {
    if (!started) throw new Error('the service is used before its start-up ran')
    return started
  }
  return {
    get svc() {
      return ready().svc
    },
    get staff() {
      return ready().staff
    },
    get player() {
      return ready().player
    },
    get: (path, token = ready().staff) => call(ready().svc.base, `/api/admin/${path}`, { token }),
    post: (path, body, method = 'POST') => call(ready().svc.base, `/api/admin/${path}`, { method, token: ready().staff, body }),
  }
}
