// Fatal page errors. A page that cannot go on (a game that does not exist, a hidden profile)
// raises one with a status; the client then shows the error page instead of everything else.
import { shallowRef } from 'vue'

export interface PageErrorInfo {
  status?: number
  statusMessage?: string
  message?: string
}

export class PageError extends Error {
  readonly fatal = true
  readonly status?: number
  readonly statusMessage?: string

  constructor(info: PageErrorInfo) {
    super(info.message ?? info.statusMessage ?? '')
    this.name = 'PageError'
    this.status = info.status
    this.statusMessage = info.statusMessage
  }
}

/** The error the client shows instead of its pages, or null. */
export const fatalError = shallowRef<PageErrorInfo | null>(null)

export function isFatal(error: unknown): error is PageError {
  return error instanceof PageError || (error !== null && typeof error === 'object' && (error as { fatal?: unknown }).fatal === true)
}

function infoOf(error: unknown): PageErrorInfo {
  const e = (error ?? {}) as { status?: unknown; statusCode?: unknown; statusMessage?: unknown; message?: unknown }
  const status = typeof e.status === 'number' ? e.status : typeof e.statusCode === 'number' ? e.statusCode : undefined
  return {
    status,
    statusMessage: typeof e.statusMessage === 'string' ? e.statusMessage : undefined,
    message: typeof e.message === 'string' ? e.message : undefined,
  }
}

/** Shows the error page, e.g. `showPageError({ status: 404, message: 'Игра не найдена' })`. */
export function showPageError(error: PageErrorInfo | PageError | unknown): void {
  fatalError.value = infoOf(error)
}

export function clearPageError(): void {
  fatalError.value = null
}
