// Puts the service together: the API listener (REST, sign-on page, media, WebSockets), the
// optional web listener for the built client, and the operator socket.
import { existsSync } from 'node:fs'
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http'
import type { AddressInfo } from 'node:net'
import { authenticate, accessFor } from './access.js'
import { accountRoutes } from './account/routes.js'
import { chatRoutes } from './chat/routes.js'
import type { App } from './app.js'
import { ssoRoutes } from './auth/sso.js'
import type { ServiceConfig } from './config.js'
import { openDatabase } from './db/open.js'
import { gameRoutes } from './game/routes.js'
import { parseForm, parseJson, readRawBody } from './http/body.js'
import { answerPreflight, applyCors } from './http/cors.js'
import { HttpError, TEXT, methodNotAllowed } from './http/errors.js'
import { Reply, Router, type RequestContext } from './http/router.js'
import { createLogger, type Logger } from './log.js'
import { mediaRoutes } from './media/routes.js'
import { NotificationHub } from './notifications/hub.js'
import { notificationRoutes } from './notifications/routes.js'
import { startOpsServer } from './ops/server.js'
import { SocketRegistry } from './sockets/registry.js'
import { SocketServer } from './sockets/upgrade.js'
import { supportRoutes } from './support/routes.js'
import { serveClient } from './web/static.js'

export interface RunningService {
  app: App
  apiUrl: string
  /** Address of the web listener, or null when no client is served. */
  webUrl: string | null
  seeded: boolean
  close(): Promise<void>
}

export class PortInUseError extends Error {}

function hostForUrl(host: string): string {
  if (host === '0.0.0.0' || host === '::') return '127.0.0.1'
  return host.includes(':') ? `[${host}]` : host
}

function listen(server: Server, port: number, host: string): Promise<number> {
  return new Promise((resolve, reject) => {
    const onError = (err: NodeJS.ErrnoException) =>
      reject(err.code === 'EADDRINUSE' ? new PortInUseError(`${host}:${port} is already in use`) : err)
    server.once('error', onError)
    server.listen(port, host, () => {
      server.off('error', onError)
      resolve((server.address() as AddressInfo).port)
    })
  })
}

function closeServer(server: Server): Promise<void> {
  return new Promise((resolve) => {
    server.close(() => resolve())
    server.closeAllConnections()
  })
}

function send(req: IncomingMessage, res: ServerResponse, reply: Reply): void {
  for (const [k, v] of Object.entries(reply.headers)) res.setHeader(k, v)
  res.statusCode = reply.status
  let payload: string | Buffer
  if (typeof reply.body === 'string' || Buffer.isBuffer(reply.body)) payload = reply.body
  else {
    res.setHeader('Content-Type', 'application/json; charset=utf-8')
    payload = JSON.stringify(reply.body)
  }
  res.setHeader('Content-Length', Buffer.byteLength(payload))
  res.end(req.method === 'HEAD' ? undefined : payload)
}

export function createApiHandler(app: App, router: Router, log: Logger) {
  const origins = new Set(app.config.clientOrigins)
  return async (req: IncomingMessage, res: ServerResponse) => {
    const started = performance.now()
    const method = req.method ?? 'GET'
    let path = '?'
    try {
      applyCors(req, res, origins)
      let url: URL
      try {
        url = new URL(req.url ?? '/', 'http://localhost')
      } catch {
        throw new HttpError(400, 'Некорректный адрес запроса.')
      }
      path = url.pathname
      if (answerPreflight(req, res, origins)) return

      const user = authenticate(app.db, accessFor(path), req.headers.authorization)
      const match = router.match(method, path)
      if (match.kind === 'missing') throw new HttpError(404, TEXT.notFound)
      if (match.kind === 'method') {
        throw new HttpError(405, methodNotAllowed(method), {}, { Allow: [...new Set(match.allow)].join(', ') })
      }

      let raw: Promise<Buffer> | null = null
      const body = () => (raw ??= readRawBody(req))
      const ctx: RequestContext = {
        req,
        res,
        method,
        path,
        query: url.searchParams,
        params: match.params,
        user,
        json: async () => parseJson(await body()),
        form: async () => parseForm(await body()),
      }
      const result = await match.handler(ctx)
      send(req, res, result instanceof Reply ? result : Reply.json(200, result))
    } catch (err) {
      let e: HttpError
      if (err instanceof HttpError) e = err
      else {
        log.error(`internal error on ${method} ${path}: ${err instanceof Error ? (err.stack ?? err.message) : String(err)}`)
        e = new HttpError(500, TEXT.internal)
      }
      if (!res.headersSent) send(req, res, new Reply(e.status, e.body(), e.headers))
      else res.destroy()
    } finally {
      log.request(method, path, res.statusCode, Math.round(performance.now() - started))
    }
  }
}

export function buildRouter(app: App): Router {
  const router = new Router()
  for (const routes of [ssoRoutes, accountRoutes, gameRoutes, supportRoutes, notificationRoutes, chatRoutes, mediaRoutes]) {
    routes(router, app)
  }
  return router
}

export interface StartOptions {
  logger?: Logger
  /** Demo catalogue size; tests of the seed itself may shrink it. */
  gameCount?: number
}

export async function startService(config: ServiceConfig, opts: StartOptions = {}): Promise<RunningService> {
  const log = opts.logger ?? createLogger(config.logRequests)
  const { db, seeded } = openDatabase(config.dataDir, {
    seed: config.seed,
    reset: config.reset,
    nowMs: config.now(),
    gameCount: opts.gameCount,
  })

  const notificationSockets = new SocketRegistry()
  const app: App = {
    db,
    config,
    publicUrl: '',
    notifications: new NotificationHub(db, notificationSockets, config.now),
    chatSockets: new SocketRegistry(),
  }
  const router = buildRouter(app)
  const sockets = new SocketServer(db, { '/ws/notifications/': notificationSockets, '/ws/chat/': app.chatSockets })

  const api = createServer(createApiHandler(app, router, log))
  api.on('upgrade', (req, socket, head) => sockets.handleUpgrade(req, socket, head))
  api.on('clientError', (_err, socket) => socket.destroy())

  const servers: Server[] = []
  const stopAll = async () => {
    sockets.close()
    await Promise.all(servers.map(closeServer))
    db.close()
  }
  try {
    const apiPort = await listen(api, config.port, config.host)
    servers.push(api)
    app.publicUrl = `http://${hostForUrl(config.host)}:${apiPort}`

    let webUrl: string | null = null
    if (config.clientDir) {
      if (existsSync(config.clientDir)) {
        const clientDir = config.clientDir
        const web = createServer((req, res) => {
          const started = performance.now()
          const status = serveClient(clientDir, req, res)
          log.request(req.method ?? 'GET', `[web] ${(req.url ?? '/').split(/[?#]/)[0]}`, status, Math.round(performance.now() - started))
        })
        const webPort = await listen(web, config.webPort, config.host)
        servers.push(web)
        webUrl = `http://${hostForUrl(config.host)}:${webPort}`
      } else {
        log.error(`client folder ${config.clientDir} does not exist: the web client is not served`)
      }
    }
    servers.push(await startOpsServer(app))
    return { app, apiUrl: app.publicUrl, webUrl, seeded, close: stopAll }
  } catch (err) {
    await stopAll()
    throw err
  }
}
