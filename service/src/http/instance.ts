// A Fastify instance with what every listener of the service shares: malformed and oversized
// requests get a status and a Russian `detail` instead of a dropped connection, failures become
// JSON, Host is checked before routing, and each request leaves one log line without its query.
import type { Socket } from 'node:net'
import { STATUS_CODES } from 'node:http'
import Fastify, { type FastifyError, type FastifyInstance, type FastifyReply, type FastifyRequest } from 'fastify'
import type { Logger } from '../log.js'
import { HttpError, TEXT } from './errors.js'
import { checkHost } from './guard.js'
import { parseQuery } from './request-text.js'
import { compileSchema, schemaError } from './schemas.js'

export const MAX_BODY_BYTES = 1024 * 1024

function answerClientError(err: NodeJS.ErrnoException, socket: Socket): void {
  if (!socket.writable) {
    socket.destroy()
    return
  }
  const status = err.code === 'HPE_HEADER_OVERFLOW' ? 431 : err.code === 'ERR_HTTP_REQUEST_TIMEOUT' ? 408 : 400
  const body = JSON.stringify({ detail: status === 431 ? TEXT.headersTooLarge : TEXT.badRequest })
  socket.end(
    `HTTP/1.1 ${status} ${STATUS_CODES[status]}\r\nContent-Type: application/json; charset=utf-8\r\n` +
      `Content-Length: ${Buffer.byteLength(body)}\r\nConnection: close\r\n\r\n${body}`,
  )
}

const FRAMEWORK_ERRORS: Record<string, [number, string]> = {
  FST_ERR_CTP_BODY_TOO_LARGE: [413, TEXT.tooLarge],
  FST_ERR_CTP_INVALID_MEDIA_TYPE: [415, TEXT.mediaType],
  FST_ERR_CTP_INVALID_CONTENT_LENGTH: [400, TEXT.badRequest],
  FST_ERR_CTP_EMPTY_JSON_BODY: [400, TEXT.badJson],
  FST_ERR_CTP_INVALID_JSON_BODY: [400, TEXT.badJson],
  FST_ERR_BAD_URL: [400, TEXT.badUrl],
}

export function asHttpError(err: FastifyError & { validation?: unknown }, log: Logger, where: string): HttpError {
  if (err instanceof HttpError) return err
  if (Array.isArray(err.validation)) return schemaError(err.validation, err.validationContext)
  const known = err.code ? FRAMEWORK_ERRORS[err.code] : undefined
  if (known) return new HttpError(known[0], known[1])
  if (err.statusCode !== undefined && err.statusCode >= 400 && err.statusCode < 500) return new HttpError(err.statusCode, TEXT.badRequest)
  log.error(`internal error on ${where}: ${err.stack ?? err.message}`)
  return new HttpError(500, TEXT.internal)
}

export function sendError(reply: FastifyReply, e: HttpError): FastifyReply {
  return reply.code(e.status).headers(e.headers).type('application/json; charset=utf-8').send(e.body())
}

export function pathOf(request: FastifyRequest): string {
  const q = request.url.indexOf('?')
  return q === -1 ? request.url : request.url.slice(0, q)
}

export interface InstanceOptions {
  log: Logger
  /** Prefix of this listener's lines in the request log. */
  logPrefix?: string
  /** Host values this listener answers to; filled in once it knows its port. */
  hosts: Set<string>
}

export function serviceInstance({ log, logPrefix = '', hosts }: InstanceOptions): FastifyInstance {
  const instance = Fastify({
    bodyLimit: MAX_BODY_BYTES,
    forceCloseConnections: true,
    return503OnClosing: false,
    routerOptions: { querystringParser: parseQuery, maxParamLength: 200 },
    clientErrorHandler: answerClientError,
    frameworkErrors: (err, request, reply) => {
      sendError(reply, asHttpError(err, log, `${request.method} ${pathOf(request)}`))
    },
  })
  instance.setValidatorCompiler(compileSchema)
  instance.setErrorHandler((err: FastifyError, request, reply) => {
    sendError(reply, asHttpError(err, log, `${request.method} ${pathOf(request)}`))
  })
  instance.addHook('onRequest', (request, _reply, done) => {
    try {
      checkHost(request, hosts)
      done()
    } catch (err) {
      done(err as Error)
    }
  })
  if (log.requests) {
    instance.addHook('onResponse', (request, reply, done) => {
      log.request(request.method, `${logPrefix}${pathOf(request)}`, reply.statusCode, Math.round(reply.elapsedTime))
      done()
    })
  }
  return instance
}
