// Cross-origin access for the configured client origins only: the desktop shell's app origin and
// the local web origin. Other origins get no CORS headers, so browsers keep answers from them.
import type { FastifyReply, FastifyRequest } from 'fastify'

const ALLOWED_METHODS = 'GET, POST, PUT, PATCH, DELETE, OPTIONS'
const ALLOWED_HEADERS = 'Authorization, Content-Type'

export function applyCors(request: FastifyRequest, reply: FastifyReply, origins: ReadonlySet<string>): void {
  reply.header('vary', 'Origin')
  const origin = request.headers.origin
  if (!origin || !origins.has(origin)) return
  reply.header('access-control-allow-origin', origin)
  reply.header('access-control-allow-credentials', 'true')
}

/** Answers a preflight request; true when the request was one. */
export function answerPreflight(request: FastifyRequest, reply: FastifyReply, origins: ReadonlySet<string>): boolean {
  if (request.method !== 'OPTIONS') return false
  const origin = request.headers.origin
  if (origin && origins.has(origin)) {
    reply.header('access-control-allow-methods', ALLOWED_METHODS)
    reply.header('access-control-allow-headers', ALLOWED_HEADERS)
    reply.header('access-control-max-age', '600')
  }
  reply.code(204).send()
  return true
}
