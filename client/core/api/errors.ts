import { FAILURE_TEXTS, kindOf, kindOfStatus, type FailureKind } from './failure'

/**
 * The failure of a call: a status outside 200–299, an answer that is not JSON, or no answer at all
 * (no status then). `message` is technical and goes to the console only; `kind` says what happened.
 */
export class ApiError extends Error {
  readonly status?: number
  readonly statusCode?: number
  readonly response?: { status: number }
  readonly data: unknown
  readonly kind: FailureKind

  constructor(message: string, options: { status?: number; data?: unknown; cause?: unknown; kind?: FailureKind } = {}) {
    super(message, options.cause === undefined ? undefined : { cause: options.cause })
    this.name = 'ApiError'
    this.data = options.data ?? null
    this.kind = options.kind ?? (options.status === undefined ? 'unreachable' : kindOfStatus(options.status))
    if (options.status !== undefined) {
      this.status = options.status
      this.statusCode = options.status
      this.response = { status: options.status }
    }
  }
}

/** The HTTP status of any failure value: from the response first, then from the error itself. */
export function statusOf(error: unknown): number | undefined {
  if (error === null || typeof error !== 'object') return undefined
  const e = error as { response?: { status?: unknown }; status?: unknown; statusCode?: unknown }
  for (const candidate of [e.response?.status, e.status, e.statusCode]) {
    if (typeof candidate === 'number') return candidate
  }
  return undefined
}

function nonEmptyText(value: unknown): string | undefined {
  return typeof value === 'string' && value.trim() !== '' ? value : undefined
}

/** The service's own reason for a failure (the body's `detail`, else its `error`), or null. */
export function detailOf(error: unknown): string | null {
  if (error === null || typeof error !== 'object') return null
  const data = (error as { data?: unknown }).data
  if (data === null || typeof data !== 'object') return null
  const body = data as { detail?: unknown; error?: unknown }
  return nonEmptyText(body.detail) ?? nonEmptyText(body.error) ?? null
}

// Kinds whose fixed text says more than a caller's "could not do X": the user learns that trying
// again later, or signing in again, is the way out.
const TELLING_KINDS: ReadonlySet<FailureKind> = new Set(['unreachable', 'fault', 'refused'])

/**
 * What the user is shown for a failure: the service's reason, else the fixed text of an outage or a
 * refused session, else the caller's fallback. Never the exception's own message: that is technical
 * and belongs in the console, where the caller writes it.
 */
export function errorText(error: unknown, fallback: string): string {
  const reason = detailOf(error)
  if (reason) return reason
  const kind = kindOf(error)
  if (kind && TELLING_KINDS.has(kind)) return FAILURE_TEXTS[kind]
  return fallback
}
