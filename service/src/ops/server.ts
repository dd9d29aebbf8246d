// Operator channel of a running service: a Unix socket in the data folder (owner-only), so only
// someone who may read the data folder anyway can reach it. The command line talks to it to
// create notifications and to close the sockets of a user whose tokens were revoked.
import { chmodSync, rmSync } from 'node:fs'
import path from 'node:path'
import Fastify, { type FastifyError, type FastifyInstance } from 'fastify'
import { findUser } from '../auth/tokens.js'
import type { App } from '../app.js'
import { HttpError } from '../http/errors.js'
import { asHttpError, sendError } from '../http/instance.js'
import { parseJsonBody } from '../http/request-text.js'
import { compileSchema, object, optionalText, text } from '../http/schemas.js'
import type { Logger } from '../log.js'
import { CLOSE_UNAUTHORIZED } from '../sockets/routes.js'

export const OPS_SOCKET = 'ops.sock'

export function opsSocketPath(dataDir: string): string {
  return path.join(dataDir, OPS_SOCKET)
}

export async function startOpsServer(app: App, log: Logger): Promise<FastifyInstance> {
  const ops = Fastify({ forceCloseConnections: true })
  ops.setValidatorCompiler(compileSchema)
  ops.setErrorHandler((err: FastifyError, request, reply) => sendError(reply, asHttpError(err, log, `ops ${request.url}`)))
  ops.removeAllContentTypeParsers()
  ops.addContentTypeParser('application/json', { parseAs: 'buffer' }, (_request, body, done) => {
    try {
      done(null, parseJsonBody(body as Buffer) ?? {})
    } catch (err) {
      done(err as Error, undefined)
    }
  })

  const userOf = (who: string): number => {
    const user = findUser(app.db, who)
    if (!user) throw new HttpError(404, `Пользователь ${who} не найден.`)
    return user.id
  }
  const user = text(100)

  ops.post<{ Body: { user: string; title: string; text?: string | null; type_code?: string | null } }>(
    '/notify',
    { schema: { body: object({ user, title: text(255), text: optionalText(5000), type_code: optionalText(64) }, ['user', 'title']) } },
    async (request) => {
      const b = request.body
      const { record, delivered } = app.notifications.notify(userOf(b.user.trim()), {
        title: b.title.trim(),
        body: b.text?.trim() ?? '',
        type_code: b.type_code?.trim() ?? 'system',
      })
      return { notification: record, delivered }
    },
  )

  ops.post<{ Body: { user: string } }>('/revoked', { schema: { body: object({ user }, ['user']) } }, async (request) => {
    const userId = userOf(request.body.user.trim())
    app.notifications.sockets.closeUser(userId, CLOSE_UNAUTHORIZED, 'unauthorized')
    app.chatSockets.closeUser(userId, CLOSE_UNAUTHORIZED, 'unauthorized')
    return { closed: true }
  })
  ops.setNotFoundHandler(async () => {
    throw new HttpError(404, 'Неизвестная команда.')
  })

  const file = opsSocketPath(app.config.dataDir)
  // The data folder is locked by this service, so a socket file here is one left by a service
  // that did not stop cleanly, never a live one.
  rmSync(file, { force: true })
  await ops.listen({ path: file })
  chmodSync(file, 0o600)
  return ops
}
