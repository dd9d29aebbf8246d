// The account check and what follows from it, in one place for the guard, the layout and the
// connection watch. Only a refused session ends it; a service that cannot be reached or fails
// leaves the user signed in on the record stored on the device, and the connection watch tries
// again until the service answers.
import { checkSession } from '../api/useAccountApi'
import { isOutage, type FailureKind } from '../api/failure'
import { reportDown, reportSessionOver, reportUp, setConnectionCheck } from '../connection/connection'
import { sessionCheck, useAuthStore } from '../stores/auth'
import { endSession, onSessionEnd } from '../stores/session'
import { useUserStore, type UserRecord } from '../stores/user'

export type SessionVerdict =
  /** The service confirmed the session; `user` is the fresh record. */
  | 'verified'
  /** The service refused the token: the session is over. */
  | 'refused'
  /** No token to check. */
  | 'signedOut'
  /** No answer, or a failing one: the session goes on with the stored record. */
  | 'unreachable'
  | 'fault'
  /** A sign-in or sign-out happened while the check was under way; its answer belongs to no one. */
  | 'superseded'

export interface Verification {
  verdict: SessionVerdict
  /** The record to go on with: fresh when verified, the stored one during an outage, else null. */
  user: UserRecord | null
}

export function isUsableRecord(record: unknown): record is UserRecord {
  return record !== null && typeof record === 'object' && !Array.isArray(record) && Object.keys(record).length > 0
}

function outageOf(failure: FailureKind): 'unreachable' | 'fault' {
  // A 403 or 404 of the account check is no answer about the session either; it waits like a fault.
  return isOutage(failure) ? failure : 'fault'
}

/** The stored record during an outage, as the guard and the layout go on with it. */
export function storedUser(): UserRecord | null {
  const record = useUserStore().user
  return isUsableRecord(record) ? record : null
}

/** Checks the stored token with the service and applies the answer to the session stores. */
export async function verifySession(): Promise<Verification> {
  const auth = useAuthStore()
  if (!auth.accessToken) {
    reportSessionOver()
    return { verdict: 'signedOut', user: null }
  }
  const stillOurs = sessionCheck()
  const session = await checkSession<UserRecord>()
  if (!stillOurs()) return { verdict: 'superseded', user: null }

  if (!session.failure) {
    auth.setAuthenticated(true)
    if (isUsableRecord(session.data)) useUserStore().setUser(session.data)
    reportUp()
    return { verdict: 'verified', user: storedUser() }
  }
  if (session.failure === 'refused') {
    endSession()
    reportSessionOver()
    return { verdict: 'refused', user: null }
  }
  const outage = outageOf(session.failure)
  auth.setAuthenticated(true)
  reportDown(outage)
  return { verdict: outage, user: storedUser() }
}

setConnectionCheck(verifySession)
onSessionEnd(reportSessionOver)
