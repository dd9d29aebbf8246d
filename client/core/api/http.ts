// The one HTTP layer under every request helper: it builds the address and body, sends the call
// once (no retry or cache), gives it up after a time-out, parses JSON and turns failures into
// ApiError values of one vocabulary (failure.ts). A call holds the client busy until its answer is
// read, so work that can wait stays out of its way. A call that finds no service tells the
// connection watch, which then checks whether the whole service is gone.
import { busyWhile } from '../async/busy'
import { noteFailedCall } from '../connection/connection'
import { speaksForSession } from './endpoints'
import { ApiError } from './errors'
import { kindOfStatus, REQUEST_TIMEOUT_MS } from './failure'

export type HttpMethod = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE'

export type QueryValue = string | number | boolean | null | undefined
export type Query = Record<string, QueryValue | QueryValue[]>

export interface HttpRequest {
  url: string
  method?: HttpMethod
  headers?: Record<string, string>
  /** A plain record sent as JSON, or form data sent as multipart. */
  body?: unknown
  query?: Query
  /** Only the notification root and the wait-list calls send cookies along. */
  credentials?: RequestCredentials
  signal?: AbortSignal
  /** Milliseconds before the call is given up as unreachable; REQUEST_TIMEOUT_MS by default. */
  timeoutMs?: number
}

export interface HttpAnswer {
  status: number
  ok: boolean
  /** The parsed JSON body; null for an empty body. */
  data: unknown
}

export function withQuery(url: string, query: Query | undefined): string {
  if (!query) return url
  const params = new URLSearchParams()
  for (const [key, value] of Object.entries(query)) {
    const values = Array.isArray(value) ? value : [value]
    for (const v of values) {
      if (v === undefined || v === null) continue
      params.append(key, String(v))
    }
  }
  const encoded = params.toString()
  if (encoded === '') return url
  return `${url}${url.includes('?') ? '&' : '?'}${encoded}`
}

function isFormData(body: unknown): body is FormData {
  return typeof FormData !== 'undefined' && body instanceof FormData
}

function buildInit(req: HttpRequest, signal: AbortSignal): RequestInit {
  const method = req.method ?? 'GET'
  const headers: Record<string, string> = { ...req.headers }
  const init: RequestInit = { method, headers, signal }
  if (req.credentials) init.credentials = req.credentials
  if (method !== 'GET' && req.body !== undefined && req.body !== null) {
    if (isFormData(req.body)) {
      // The platform writes the multipart content type with its boundary.
      for (const name of Object.keys(headers)) if (name.toLowerCase() === 'content-type') delete headers[name]
      init.body = req.body
    } else {
      init.body = JSON.stringify(req.body)
    }
  }
  return init
}

function label(req: HttpRequest): string {
  return `${req.method ?? 'GET'} ${req.url}`
}

interface Exchange {
  response: Response
  /** The body as text, read under the same time-out as the call. */
  text: string
}

class TimedOut extends Error {
  constructor(ms: number) {
    super(`no answer within ${ms} ms`)
    this.name = 'TimeoutError'
  }
}

/** Why the caller gave up: its own reason, else the platform's usual abort. */
function callerReason(signal: AbortSignal | undefined): unknown {
  return signal?.reason ?? new DOMException('The call was given up', 'AbortError')
}

/**
 * Sends the call and reads its body, both within the time-out. A caller's own abort is passed on
 * as it is (the caller drops the answer anyway); no answer at all is an unreachable service.
 */
async function exchange(req: HttpRequest): Promise<Exchange> {
  const ms = req.timeoutMs ?? REQUEST_TIMEOUT_MS
  const control = new AbortController()
  // Not every platform's fetch gives up at once when its signal fires: the race makes sure of it.
  const givenUp = new Promise<never>((_resolve, reject) => {
    control.signal.addEventListener('abort', () => reject(control.signal.reason), { once: true })
  })
  const timer = setTimeout(() => control.abort(new TimedOut(ms)), ms)
  const onCallerAbort = () => control.abort(callerReason(req.signal))
  if (req.signal?.aborted) onCallerAbort()
  else req.signal?.addEventListener('abort', onCallerAbort, { once: true })
  try {
    const response = await Promise.race([fetch(withQuery(req.url, req.query), buildInit(req, control.signal)), givenUp])
    const text = await Promise.race([response.text(), givenUp])
    return { response, text }
  } catch (cause) {
    const callerAborted = req.signal?.aborted === true
    if (!callerAborted) noteFailedCall()
    const reason = control.signal.reason instanceof TimedOut ? control.signal.reason.message : cause instanceof Error ? cause.message : String(cause)
    throw new ApiError(`${label(req)}: ${reason}`, { cause: callerAborted ? callerReason(req.signal) : cause, kind: 'unreachable' })
  } finally {
    clearTimeout(timer)
    req.signal?.removeEventListener('abort', onCallerAbort)
  }
}

type Parsed = { ok: true; data: unknown } | { ok: false; cause: unknown }

function parse(text: string): Parsed {
  if (text === '') return { ok: true, data: null }
  try {
    return { ok: true, data: JSON.parse(text) }
  } catch (cause) {
    return { ok: false, cause }
  }
}

function notJson(req: HttpRequest, response: Response, cause: unknown): ApiError {
  // A page of a proxy or a crashed server instead of the service's JSON: the service is at fault,
  // unless the status itself already says what happened.
  const kind = response.ok ? 'fault' : kindOfStatus(response.status, speaksForSession(req.url))
  if (kind === 'fault') noteFailedCall()
  return new ApiError(`${label(req)}: ${response.status}, the answer is not JSON`, { status: response.status, cause, kind })
}

/**
 * Sends the call and reads the answer whatever its status; rejects (with an ApiError) only when
 * there is no answer or its body is not JSON. The social helpers build on this because they report
 * statuses as values.
 */
export function send(req: HttpRequest): Promise<HttpAnswer> {
  return busyWhile(() => sendNow(req))
}

async function sendNow(req: HttpRequest): Promise<HttpAnswer> {
  const { response, text } = await exchange(req)
  const parsed = parse(text)
  if (!parsed.ok) throw notJson(req, response, parsed.cause)
  if (response.status >= 500) noteFailedCall()
  return { status: response.status, ok: response.ok, data: parsed.data }
}

/** Sends the call and resolves with the parsed body of a 2xx answer; anything else rejects with an ApiError. */
export function request<T = unknown>(req: HttpRequest): Promise<T> {
  return busyWhile(() => requestNow<T>(req))
}

async function requestNow<T>(req: HttpRequest): Promise<T> {
  const { response, text } = await exchange(req)
  const parsed = parse(text)
  if (!response.ok) {
    const statusText = response.statusText ? ` ${response.statusText}` : ''
    const kind = kindOfStatus(response.status, speaksForSession(req.url))
    if (kind === 'fault') noteFailedCall()
    throw new ApiError(`${label(req)}: ${response.status}${statusText}`, { status: response.status, data: parsed.ok ? parsed.data : null, kind })
  }
  if (!parsed.ok) throw notJson(req, response, parsed.cause)
  return parsed.data as T
}
