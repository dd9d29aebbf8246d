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

/** What the user is shown for a failure: the service's reason, else the technical message, else the caller's fallback. */
export function errorText(error: unknown, fallback: string): string {
  if (error !== null && typeof error === 'object') {
    const e = error as { data?: unknown; message?: unknown }
    if (e.data !== null && typeof e.data === 'object') {
      const body = e.data as { detail?: unknown; error?: unknown }
      const reason = nonEmptyText(body.detail) ?? nonEmptyText(body.error)
      if (reason) return reason
    }
    const message = nonEmptyText(e.message)
    if (message) return message
  }
  return fallback
}
