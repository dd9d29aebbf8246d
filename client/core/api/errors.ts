/** The failure of a call: a status outside 200–299, or no answer at all (no status then). */
export class ApiError extends Error {
  readonly status?: number
  readonly statusCode?: number
  readonly response?: { status: number }
  readonly data: unknown

  constructor(message: string, options: { status?: number; data?: unknown; cause?: unknown } = {}) {
    super(message, options.cause === undefined ? undefined : { cause: options.cause })
    this.name = 'ApiError'
    this.data = options.data ?? null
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

/** What the user is shown for a failure: the service's reason, else the technical message, else the caller's fallback. */
export function errorText(error: unknown, fallback: string): string {
  const reason = detailOf(error)
  if (reason) return reason
  const message = error !== null && typeof error === 'object' ? nonEmptyText((error as { message?: unknown }).message) : undefined
  return message ?? fallback
}
