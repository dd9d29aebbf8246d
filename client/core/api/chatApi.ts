// The social helpers report every outcome as a value and never throw: the friends and chat stores
// branch on `ok` and show the service's `error` text. A failed result names its kind like every
// other failure of the client; without an answer of the service, `error` holds the kind's text.
import { apiRoots } from './endpoints'
import { FAILURE_TEXTS, kindOf, kindOfStatus, type FailureKind } from './failure'
import { commonHeaders } from './headers'
import { send, type HttpMethod } from './http'
import { SIGN_IN_PATH } from '../session/returnUrl'

export interface ChatResult<T = Record<string, unknown>> {
  data: T & { error?: string }
  status?: number
  ok?: boolean
  /** Set on every failure, absent on success. */
  kind?: FailureKind
}

export const SIGN_IN_REQUIRED = 'Требуется авторизация'

/** Leaves the client for the sign-in page with a full load, so no state of the old session survives. */
export function loadSignInPage(): void {
  window.location.assign(SIGN_IN_PATH)
}

/** No usable answer (no service, or not JSON): the user reads the kind's text, the console the details. */
function failure<T>(error: unknown): ChatResult<T> {
  const kind = kindOf(error) ?? 'fault'
  return { data: { error: FAILURE_TEXTS[kind] } as T & { error?: string }, status: 500, ok: false, kind }
}

function answered<T>(status: number, ok: boolean, data: unknown): ChatResult<T> {
  const result: ChatResult<T> = { data: bodyOf<T>(data), status, ok }
  if (!ok) result.kind = kindOfStatus(status)
  return result
}

/** An empty body (a 204, a bare 200) reads as an empty record, so `data.error` is always safe to read. */
function bodyOf<T>(data: unknown): T & { error?: string } {
  return (data ?? {}) as T & { error?: string }
}

export async function chatApiRequest<T = Record<string, unknown>>(
  path: string,
  method: HttpMethod = 'GET',
  body?: unknown,
): Promise<ChatResult<T>> {
  try {
    const answer = await send({
      url: `${apiRoots.chat()}${path}`,
      method,
      headers: commonHeaders(),
      body: method === 'GET' ? undefined : body,
    })
    if (answer.status === 403) {
      console.warn(`Не авторизован, редирект на ${SIGN_IN_PATH}`)
      loadSignInPage()
      return { data: { error: SIGN_IN_REQUIRED } as T & { error?: string }, kind: 'forbidden' }
    }
    return answered<T>(answer.status, answer.ok, answer.data)
  } catch (error) {
    console.error('Chat API error:', error)
    return failure<T>(error)
  }
}

export async function chatApiUpload<T = Record<string, unknown>>(
  path: string,
  fieldName: string,
  file: Blob,
  extraFields: Record<string, string | number | boolean | null | undefined> = {},
): Promise<ChatResult<T>> {
  try {
    const form = new FormData()
    form.append(fieldName, file)
    for (const [name, value] of Object.entries(extraFields)) {
      if (value !== null && value !== undefined) form.append(name, String(value))
    }
    // The HTTP layer drops the JSON content type for form data so the platform sets the boundary.
    const answer = await send({ url: `${apiRoots.chat()}${path}`, method: 'POST', headers: commonHeaders(), body: form })
    return answered<T>(answer.status, answer.ok, answer.data)
  } catch (error) {
    console.error('Upload error:', error)
    return failure<T>(error)
  }
}
