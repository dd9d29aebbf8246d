// What a route family gives the bad-input test: its routes that read a body, and its
// malformed queries and paths with the status each must answer.
import type { Database } from 'better-sqlite3'

export interface BadInputContext {
  db: Database
  /** The id of the signed-in demo user ("player"). */
  userId: number
}

export interface BodyRoute {
  method: string
  path: (ctx: BadInputContext) => string
  /** A field and a value of the wrong type for it. */
  wrongType: Record<string, unknown>
  /** A body missing a required field (empty when nothing is required). */
  missing?: Record<string, unknown>
  /** A body with one field over its length limit. */
  tooLong?: Record<string, unknown>
}

/** Method, address (path and query) and the 4xx it must answer. */
export type BadAddress = [method: string, path: string | ((ctx: BadInputContext) => string), status: number]

export interface RouteFamily {
  name: string
  /** The demo account the family's calls are made as (staff-only roots need "staff"). */
  account?: 'player' | 'staff'
  bodyRoutes?: BodyRoute[]
  addresses?: BadAddress[]
}

export const overlong = 'x'.repeat(5001)
