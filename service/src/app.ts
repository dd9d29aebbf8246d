// What every route module gets: the database, the settings and the live channels.
import type { Database } from 'better-sqlite3'
import type { ServiceConfig } from './config.js'
import type { Router } from './http/router.js'
import type { NotificationHub } from './notifications/hub.js'
import type { SocketRegistry } from './sockets/registry.js'

export interface App {
  db: Database
  config: ServiceConfig
  /** Base URL of the service as clients reach it, without a trailing "/". */
  publicUrl: string
  notifications: NotificationHub
  chatSockets: SocketRegistry
}

export type RouteModule = (router: Router, app: App) => void
