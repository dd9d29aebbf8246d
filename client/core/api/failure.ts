// The one vocabulary every call of the client ends in. Whatever shape a helper hands back (an
// error value, a result record, a thrown error), its failure carries one of these kinds, and the
// user is shown the service's reason or the fixed text of the kind, never a technical message.

/**
 * - `refused`: the service no longer accepts the session (a 401 of the account or admin root only)
 * - `forbidden`: 403
 * - `notFound`: 404
 * - `invalid`: another 4xx (a 401 of another root among them); the service says why in `detail` or `error`
 * - `fault`: the service answered but could not serve the call (5xx, an answer that is not JSON)
 * - `unreachable`: no answer at all (network down, service stopped, time-out)
 */
export type FailureKind = 'refused' | 'forbidden' | 'notFound' | 'invalid' | 'fault' | 'unreachable'

/** A call without an answer after this long is given up and counts as unreachable. */
export const REQUEST_TIMEOUT_MS = 15_000

/** What the user reads when the service gave no reason of its own. */
export const FAILURE_TEXTS: Readonly<Record<FailureKind, string>> = {
  refused: 'Сессия завершена. Войдите снова.',
  forbidden: 'Нет доступа.',
  notFound: 'Не найдено.',
  invalid: 'Сервис не принял запрос.',
  fault: 'Сервис Вантора сейчас не может ответить. Попробуйте позже.',
  unreachable: 'Нет связи с Вантором. Проверьте подключение.',
}

/**
 * The kind of an answer with a status outside 200–299. `sessionRoot` says whether the call went to
 * a root whose 401 speaks for the whole session (the account and admin roots).
 */
export function kindOfStatus(status: number, sessionRoot = false): FailureKind {
  if (status === 401) return sessionRoot ? 'refused' : 'invalid'
  if (status === 403) return 'forbidden'
  if (status === 404) return 'notFound'
  if (status >= 400 && status < 500) return 'invalid'
  // 5xx, and anything else that is not a usable answer (a redirect the platform did not follow).
  return 'fault'
}

/** The service cannot be used for now: the kinds after which the client keeps the last known data and tries again. */
export function isOutage(kind: FailureKind | null | undefined): kind is 'unreachable' | 'fault' {
  return kind === 'unreachable' || kind === 'fault'
}

const KINDS: ReadonlySet<string> = new Set(Object.keys(FAILURE_TEXTS))

/**
 * The kind a failure value carries: an ApiError, a result record of the social helpers, a reactive
 * request's error. Null for a success, a value of another origin, or nothing at all.
 */
export function kindOf(failure: unknown): FailureKind | null {
  if (failure === null || typeof failure !== 'object') return null
  const kind = (failure as { kind?: unknown }).kind
  return typeof kind === 'string' && KINDS.has(kind) ? (kind as FailureKind) : null
}
