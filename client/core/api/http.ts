// The one HTTP layer under every request helper: it builds the address and body, sends the call
// once (no time-out, retry or cache), parses JSON and turns failures into ApiError values. A call
// holds the client busy until its answer is read, so work that can wait stays out of its way.
import { busyWhile } from '../async/busy'
import { ApiError } from './errors'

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

function buildInit(req: HttpRequest): RequestInit {
  const method = req.method ?? 'GET'
  const headers: Record<string, string> = { ...req.headers }
  const init: RequestInit = { method, headers }
  if (req.credentials) init.credentials = req.credentials
  if (req.signal) init.signal = req.signal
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

async function parseBody(response: Response): Promise<unknown> {
  const text = await response.text()
  if (text === '') return null
  return JSON.parse(text)
}

function networkError(req: HttpRequest, cause: unknown): ApiError {
  const reason = cause instanceof Error ? cause.message : String(cause)
  return new ApiError(`${req.method ?? 'GET'} ${req.url}: ${reason}`, { cause })
}

/**
 * Sends the call and reads the answer whatever its status; rejects only when there is no answer or
 * its body is not JSON. The social helpers build on this because they report statuses as values.
 */
export function send(req: HttpRequest): Promise<HttpAnswer> {
  return busyWhile(() => sendNow(req))
}

async function sendNow(req: HttpRequest): Promise<HttpAnswer> {
  let response: Response
  try {
    response = await fetch(withQuery(req.url, req.query), buildInit(req))
  } catch (cause) {
    throw networkError(req, cause)
  }
  const data = await parseBody(response)
  return { status: response.status, ok: response.ok, data }
}

/** Sends the call and resolves with the parsed body of a 2xx answer; anything else rejects with an ApiError. */
export function request<T = unknown>(req: HttpRequest): Promise<T> {
  return busyWhile(() => requestNow<T>(req))
}

async function requestNow<T>(req: HttpRequest): Promise<T> {
  let response: Response
  try {
    response = await fetch(withQuery(req.url, req.query), buildInit(req))
  } catch (cause) {
    throw networkError(req, cause)
  }
  let data: unknown = null
  let parseFailure: unknown
  try {
    data = await parseBody(response)
  } catch (cause) {
    parseFailure = cause
  }
  if (!response.ok) {
    const statusText = response.statusText ? ` ${response.statusText}` : ''
    throw new ApiError(`${req.method ?? 'GET'} ${req.url}: ${response.status}${statusText}`, {
      status: response.status,
      data,
    })
  }
  if (parseFailure !== undefined) {
    throw new ApiError(`${req.method ?? 'GET'} ${req.url}: the answer is not JSON`, {
      status: response.status,
      cause: parseFailure,
    })
  }
  return data as T
}
