// Statements prepared once per database connection, for helpers shared by the service and the
// command line that have no repository object to hold them.
import type { Database, Statement } from 'better-sqlite3'

const byDb = new WeakMap<Database, Map<string, Statement>>()

export function prepared(db: Database, sql: string): Statement {
  let cache = byDb.get(db)
  if (!cache) byDb.set(db, (cache = new Map()))
  let statement = cache.get(sql)
  if (!statement) cache.set(sql, (statement = db.prepare(sql)))
  return statement
}
