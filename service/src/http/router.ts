// Exact path routing: a pattern is matched segment by segment, so "/a/" and "/a" are different
// paths. "{id}" matches decimal digits and hands a number to the handler; "{name:str}" any one
// segment, percent-decoded.
import type { IncomingMessage, ServerResponse } from 'node:http'
import type { AuthUser } from '../auth/tokens.js'

export interface RequestContext {
  req: IncomingMessage
  res: ServerResponse
  method: string
  path: string
  query: URLSearchParams
  params: Record<string, number | string>
  user: AuthUser | null
  /** The JSON body, parsed on first use; undefined for an empty body. */
  json(): Promise<unknown>
  form(): Promise<URLSearchParams>
}

/** An answer other than a plain 200 with a JSON body. */
export class Reply {
  constructor(
    readonly status: number,
    readonly body: unknown,
    readonly headers: Record<string, string> = {},
  ) {}

  static json(status: number, body: unknown): Reply {
    return new Reply(status, body)
  }

  static raw(status: number, body: string | Buffer, contentType: string, headers: Record<string, string> = {}): Reply {
    return new Reply(status, body, { 'Content-Type': contentType, ...headers })
  }

  static redirect(location: string): Reply {
    return new Reply(303, '', { Location: location })
  }
}

export type Handler = (ctx: RequestContext) => unknown

type Segment = { literal: string } | { param: string; kind: 'int' | 'str' }

interface Route {
  method: string
  segments: Segment[]
  handler: Handler
}

export type RouteMatch =
  | { kind: 'found'; handler: Handler; params: Record<string, number | string> }
  | { kind: 'missing' }
  | { kind: 'method'; allow: string[] }

function compile(pattern: string): Segment[] {
  return pattern.split('/').map((part) => {
    const m = /^\{(\w+)(?::(int|str))?\}$/.exec(part)
    return m ? { param: m[1], kind: (m[2] ?? 'int') as 'int' | 'str' } : { literal: part }
  })
}

function matchSegments(segments: Segment[], parts: string[]): Record<string, number | string> | null {
  if (segments.length !== parts.length) return null
  const params: Record<string, number | string> = {}
  for (let i = 0; i < segments.length; i++) {
    const seg = segments[i]
    const part = parts[i]
    if ('literal' in seg) {
      if (seg.literal !== part) return null
    } else if (seg.kind === 'int') {
      if (!/^\d{1,15}$/.test(part)) return null
      params[seg.param] = Number(part)
    } else {
      if (part === '') return null
      try {
        params[seg.param] = decodeURIComponent(part)
      } catch {
        return null
      }
    }
  }
  return params
}

export class Router {
  private readonly routes: Route[] = []

  add(method: string, pattern: string, handler: Handler): this {
    this.routes.push({ method, segments: compile(pattern), handler })
    return this
  }

  get(pattern: string, handler: Handler): this {
    return this.add('GET', pattern, handler)
  }

  post(pattern: string, handler: Handler): this {
    return this.add('POST', pattern, handler)
  }

  patch(pattern: string, handler: Handler): this {
    return this.add('PATCH', pattern, handler)
  }

  delete(pattern: string, handler: Handler): this {
    return this.add('DELETE', pattern, handler)
  }

  match(method: string, path: string): RouteMatch {
    const parts = path.split('/')
    const allow: string[] = []
    for (const route of this.routes) {
      const params = matchSegments(route.segments, parts)
      if (!params) continue
      // HEAD is answered like GET without the body.
      if (route.method === method || (method === 'HEAD' && route.method === 'GET')) {
        return { kind: 'found', handler: route.handler, params }
      }
      allow.push(route.method)
    }
    return allow.length ? { kind: 'method', allow } : { kind: 'missing' }
  }
}
