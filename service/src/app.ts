// What every root's plugin gets: the database, the settings and the live channels.
import type { Database } from 'better-sqlite3'
import type { FastifyPluginAsync } from 'fastify'
import type { ServiceConfig } from './config.js'
import type { LibraryCache } from './game/library.js'
import type { NotificationHub } from './notifications/hub.js'
import type { SocketRegistry } from './sockets/registry.js'

export interface App {
  db: Database
  /** The settings, with the client origins resolved. */
  config: ServiceConfig & { clientOrigins: string[] }
  /** Base URL of the service as clients reach it, without a trailing "/". */
  publicUrl: string
  notifications: NotificationHub
  chatSockets: SocketRegistry
  /** Serialised libraries, shared by the account and game roots. */
  libraries: LibraryCache
}

/** One root of the API: its routes with their schemas, registered in a scope of its own. */
export type RoutePlugin = FastifyPluginAsync<{ app: App }>
