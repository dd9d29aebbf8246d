// Puts the service together: the API listener (REST, sign-on page, media, WebSockets), the
// optional web listener for the built client, and the operator socket, on a locked data folder.
import { existsSync, mkdirSync } from 'node:fs'
import type { AddressInfo } from 'node:net'
import type { FastifyInstance } from 'fastify'
import type { RouteEntry } from './access.js'
import { buildApi } from './api.js'
import type { App } from './app.js'
import { defaultOrigins, type ServiceConfig } from './config.js'
import { lockDataFolder } from './data-lock.js'
import { openDatabase } from './db/open.js'
import { LibraryCache, LibraryRepository } from './game/library.js'
import { ownHosts } from './http/guard.js'
import { serviceInstance } from './http/instance.js'
import { createLogger, type Logger } from './log.js'
import { NotificationHub } from './notifications/hub.js'
import { startOpsServer } from './ops/server.js'
import { SocketRegistry } from './sockets/registry.js'
import { clientRoutes } from './web/static.js'

export interface RunningService {
  app: App
  apiUrl: string
  /** Address of the web listener, or null when no client is served. */
  webUrl: string | null
  seeded: boolean
  /** The API's routes with their declared access. */
  routes: () => RouteEntry[]
  close(): Promise<void>
}

export class PortInUseError extends Error {}

function hostForUrl(host: string): string {
  if (host === '0.0.0.0' || host === '::') return '127.0.0.1'
  return host.includes(':') ? `[${host}]` : host
}

/** Listens and fills in the Host values the listener answers to; answers the port. */
async function listen(instance: FastifyInstance, hosts: Set<string>, port: number, host: string): Promise<number> {
  try {
    await instance.listen({ port, host, listenTextResolver: () => '' })
  } catch (err) {
    if ((err as NodeJS.ErrnoException).code === 'EADDRINUSE') throw new PortInUseError(`${host}:${port} is already in use`)
    throw err
  }
  const actual = (instance.server.address() as AddressInfo).port
  for (const h of ownHosts(host, actual)) hosts.add(h)
  return actual
}

export interface StartOptions {
  logger?: Logger
  /** Demo catalogue size; tests of the seed itself may shrink it. */
  gameCount?: number
}

export async function startService(config: ServiceConfig, opts: StartOptions = {}): Promise<RunningService> {
  const log = opts.logger ?? createLogger(config.logRequests)
  mkdirSync(config.dataDir, { recursive: true, mode: 0o700 })
  const unlock = lockDataFolder(config.dataDir)
  const closers: (() => Promise<void> | void)[] = [unlock]
  const stopAll = async () => {
    for (const close of closers.splice(0).reverse()) await close()
  }
  try {
    const { db, seeded } = openDatabase(config.dataDir, {
      seed: config.seed,
      reset: config.reset,
      nowMs: config.now(),
      gameCount: opts.gameCount,
    })
    closers.push(() => {
      db.close()
    })

    // The web listener comes first: the client origins follow from the port it really got.
    let webUrl: string | null = null
    let webPort = config.webPort
    if (config.clientDir && existsSync(config.clientDir)) {
      const webHosts = new Set<string>()
      const web = serviceInstance({ log, logPrefix: '[web] ', hosts: webHosts })
      clientRoutes(web, config.clientDir)
      closers.push(() => web.close())
      webPort = await listen(web, webHosts, config.webPort, config.host)
      webUrl = `http://${hostForUrl(config.host)}:${webPort}`
    } else if (config.clientDir) {
      log.error(`client folder ${config.clientDir} does not exist: the web client is not served`)
    }

    const app: App = {
      db,
      config: { ...config, clientOrigins: config.clientOrigins ?? defaultOrigins(webPort) },
      publicUrl: '',
      notifications: new NotificationHub(db, new SocketRegistry(), config.now),
      chatSockets: new SocketRegistry(),
      libraries: new LibraryCache(new LibraryRepository(db)),
    }
    const apiHosts = new Set<string>()
    const { api, routes } = await buildApi(app, log, apiHosts)
    closers.push(() => api.close())
    const apiPort = await listen(api, apiHosts, config.port, config.host)
    app.publicUrl = `http://${hostForUrl(config.host)}:${apiPort}`

    const ops = await startOpsServer(app, log)
    closers.push(() => ops.close())
    return { app, apiUrl: app.publicUrl, webUrl, seeded, routes, close: stopAll }
  } catch (err) {
    await stopAll()
    throw err
  }
}
