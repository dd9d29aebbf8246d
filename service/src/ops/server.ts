// Operator channel of a running service: a Unix socket in the data folder (owner-only), so only
// someone who may read the data folder anyway can reach it. The command line talks to it to
// create notifications and to close the sockets of a user whose tokens were revoked.
import { chmodSync, rmSync } from 'node:fs'
import { createServer, type Server } from 'node:http'
import path from 'node:path'
import { findUser } from '../auth/tokens.js'
import type { App } from '../app.js'
import { readRawBody, parseJson } from '../http/body.js'
import { HttpError } from '../http/errors.js'
import { asObject, optionalString, requiredString } from '../http/validate.js'
import { CLOSE_UNAUTHORIZED } from '../sockets/upgrade.js'

export const OPS_SOCKET = 'ops.sock'

export function opsSocketPath(dataDir: string): string {
  return path.join(dataDir, OPS_SOCKET)
}

function userOf(app: App, who: string): number {
  const user = findUser(app.db, who)
  if (!user) throw new HttpError(404, `Пользователь ${who} не найден.`)
  return user.id
}

export function startOpsServer(app: App): Promise<Server> {
  const file = opsSocketPath(app.config.dataDir)
  const server = createServer(async (req, res) => {
    try {
      const body = asObject(parseJson(await readRawBody(req)))
      let answer: unknown
      if (req.method === 'POST' && req.url === '/notify') {
        const userId = userOf(app, requiredString(body, 'user', { max: 100 }))
        const { record, delivered } = app.notifications.create(userId, {
          title: requiredString(body, 'title', { max: 255 }),
          body: optionalString(body, 'text', { max: 5000 }) ?? '',
          type_code: optionalString(body, 'type_code', { max: 64 }) ?? 'system',
        })
        answer = { notification: record, delivered }
      } else if (req.method === 'POST' && req.url === '/revoked') {
        const userId = userOf(app, requiredString(body, 'user', { max: 100 }))
        app.notifications.sockets.closeUser(userId, CLOSE_UNAUTHORIZED, 'unauthorized')
        app.chatSockets.closeUser(userId, CLOSE_UNAUTHORIZED, 'unauthorized')
        answer = { closed: true }
      } else throw new HttpError(404, 'Неизвестная команда.')
      res.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify(answer))
    } catch (err) {
      const e = err instanceof HttpError ? err : new HttpError(500, String(err))
      res.writeHead(e.status, { 'Content-Type': 'application/json' }).end(JSON.stringify(e.body()))
    }
  })
  // A socket file left by a service that did not stop cleanly would block the listen.
  rmSync(file, { force: true })
  return new Promise((resolve, reject) => {
    server.once('error', reject)
    server.listen(file, () => {
      chmodSync(file, 0o600)
      resolve(server)
    })
  })
}
