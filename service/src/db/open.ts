// Opens the service's database in its data folder. A missing, outdated or reset database is built
// from the schema and the seed in a side file that replaces the real one only when complete, so
// an interrupted first start never leaves half a catalogue behind.
import Database, { type Database as Db } from 'better-sqlite3'
import { chmodSync, existsSync, mkdirSync, renameSync, rmSync } from 'node:fs'
import path from 'node:path'
import { DERIVED, SCHEMA, SCHEMA_VERSION } from './schema.js'
import { seedDatabase } from './seed/index.js'

export const DB_FILE = 'vantor.sqlite'

export interface OpenOptions {
  seed: number
  reset: boolean
  nowMs: number
  gameCount?: number
}

export interface OpenResult {
  db: Db
  seeded: boolean
}

function removeDatabaseFiles(file: string): void {
  for (const suffix of ['', '-wal', '-shm', '-journal']) rmSync(file + suffix, { force: true })
}

function schemaVersion(file: string): number | null {
  let db: Db | null = null
  try {
    db = new Database(file, { readonly: true, fileMustExist: true })
    const row = db.prepare("SELECT value FROM meta WHERE key = 'schema_version'").get() as { value: string } | undefined
    return row ? Number(row.value) : null
  } catch {
    return null
  } finally {
    db?.close()
  }
}

export function buildDatabase(file: string, opts: { seed: number; nowMs: number; gameCount?: number }): void {
  const building = `${file}.building`
  removeDatabaseFiles(building)
  const db = new Database(building)
  try {
    // The side file is thrown away on failure, so durability does not matter while building.
    db.pragma('journal_mode = OFF')
    db.pragma('synchronous = OFF')
    db.pragma('foreign_keys = ON')
    db.transaction(() => {
      db.exec(SCHEMA)
      seedDatabase(db, opts)
      db.exec(DERIVED)
      const meta = db.prepare('INSERT INTO meta (key, value) VALUES (?, ?)')
      meta.run('schema_version', String(SCHEMA_VERSION))
      meta.run('seed', String(opts.seed))
      meta.run('seeded_at', new Date(opts.nowMs).toISOString())
    })()
    db.exec('ANALYZE')
  } catch (err) {
    db.close()
    removeDatabaseFiles(building)
    throw err
  }
  db.close()
  removeDatabaseFiles(file)
  renameSync(building, file)
}

/**
 * The folder and the database are the owner's alone, also when the folder was there before with
 * looser modes: it holds every account's tokens and messages. SQLite gives its side files the
 * database file's mode.
 */
function keepPrivate(dataDir: string, file: string): void {
  chmodSync(dataDir, 0o700)
  for (const suffix of ['', '-wal', '-shm']) if (existsSync(file + suffix)) chmodSync(file + suffix, 0o600)
}

export function openDatabase(dataDir: string, opts: OpenOptions): OpenResult {
  mkdirSync(dataDir, { recursive: true, mode: 0o700 })
  const file = path.join(dataDir, DB_FILE)
  let seeded = false
  if (opts.reset || !existsSync(file) || schemaVersion(file) !== SCHEMA_VERSION) {
    buildDatabase(file, opts)
    seeded = true
  }
  keepPrivate(dataDir, file)
  const db = new Database(file)
  db.pragma('journal_mode = WAL')
  db.pragma('synchronous = NORMAL')
  db.pragma('foreign_keys = ON')
  db.pragma('busy_timeout = 5000')
  // The whole demo catalogue fits in memory; the default 2 MB page cache made a 10,000-game
  // library read mostly from disk pages again on every request.
  db.pragma('cache_size = -131072')
  db.pragma('mmap_size = 268435456')
  return { db, seeded }
}
