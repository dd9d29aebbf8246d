#!/usr/bin/env node
// Command line of the local service: serve, revoke-tokens, notify.
import { existsSync } from 'node:fs'
import path from 'node:path'
import Database from 'better-sqlite3'
import { findUser, issueToken, revokeTokens } from './auth/tokens.js'
import { ConfigError, defaultDataDir, parseFlags, readServeConfig } from './config.js'
import { DataFolderInUseError } from './data-lock.js'
import { DB_FILE } from './db/open.js'
import { callOps, NotRunningError } from './ops/client.js'
import { PortInUseError, startService } from './server.js'

const USAGE = `usage:
  vantor-local-service serve [--port 8765] [--web-port 8766] [--data-dir DIR] [--client-dir DIR]
                             [--seed 1] [--reset] [--host 127.0.0.1] [--quiet]
  vantor-local-service revoke-tokens --data-dir DIR --user NICKNAME_OR_ID
  vantor-local-service notify --data-dir DIR --user NICKNAME_OR_ID --title TEXT [--text TEXT] [--type CODE]
  vantor-local-service issue-token --data-dir DIR --user NICKNAME_OR_ID`

function fail(message: string, code = 1): never {
  console.error(`vantor-local-service: ${message}`)
  process.exit(code)
}

async function serve(argv: string[]): Promise<void> {
  const config = readServeConfig(argv)
  if (config.host !== '127.0.0.1' && config.host !== 'localhost' && config.host !== '::1') {
    console.warn(`vantor-local-service: listening on ${config.host}, beyond this machine's loopback`)
  }
  let service
  try {
    service = await startService(config)
  } catch (err) {
    if (err instanceof PortInUseError) {
      fail(`cannot listen on ${err.message}. Another local service (make run / make run-web) may still be running; stop it or choose other ports.`)
    }
    if (err instanceof DataFolderInUseError) fail(`${err.message}. Stop it, or give this one another --data-dir.`)
    throw err
  }
  const web = service.webUrl ? `, web client on ${service.webUrl}` : ''
  const fresh = service.seeded ? ', freshly seeded' : ''
  console.log(`vantor-local-service listening on ${service.apiUrl}${web} (data in ${config.dataDir}${fresh})`)

  let stopping = false
  const stop = async (signal: string) => {
    if (stopping) return
    stopping = true
    console.log(`vantor-local-service stopping on ${signal}`)
    await service.close()
    process.exit(0)
  }
  process.on('SIGTERM', () => void stop('SIGTERM'))
  process.on('SIGINT', () => void stop('SIGINT'))
}

function userFlags(argv: string[], extra: string[]): { dataDir: string; user: string; flags: Map<string, string> } {
  const flags = parseFlags(argv)
  for (const name of flags.keys()) {
    if (!['data-dir', 'user', ...extra].includes(name)) throw new ConfigError(`unknown option --${name}`)
  }
  const user = flags.get('user')
  if (!user) throw new ConfigError('--user is required')
  return { dataDir: path.resolve(flags.get('data-dir') ?? defaultDataDir()), user, flags }
}

function openData(dataDir: string): Database.Database {
  const file = path.join(dataDir, DB_FILE)
  if (!existsSync(file)) fail(`no database in ${dataDir}`)
  const db = new Database(file)
  db.pragma('busy_timeout = 5000')
  return db
}

function userIn(db: Database.Database, who: string): { id: number; nickname: string } {
  const found = findUser(db, who)
  if (!found) fail(`user ${who} not found`)
  return found
}

async function revoke(argv: string[]): Promise<void> {
  const { dataDir, user } = userFlags(argv, [])
  const db = openData(dataDir)
  try {
    const found = userIn(db, user)
    const count = revokeTokens(db, found.id)
    console.log(`revoked ${count} token(s) of ${found.nickname} (id ${found.id})`)
  } finally {
    db.close()
  }
  // Open sockets of the user belong to the running service, if there is one.
  try {
    await callOps(dataDir, '/revoked', { user })
  } catch (err) {
    if (!(err instanceof NotRunningError)) throw err
  }
}

/** A token for any account, the sign-in page's three included, for benchmarks and scripted checks. */
function token(argv: string[]): void {
  const { dataDir, user } = userFlags(argv, [])
  const db = openData(dataDir)
  try {
    console.log(issueToken(db, userIn(db, user).id, Date.now()))
  } finally {
    db.close()
  }
}

async function notify(argv: string[]): Promise<void> {
  const { dataDir, user, flags } = userFlags(argv, ['title', 'text', 'type'])
  const title = flags.get('title')
  if (!title) throw new ConfigError('--title is required')
  const answer = (await callOps(dataDir, '/notify', {
    user,
    title,
    text: flags.get('text') || undefined,
    type_code: flags.get('type'),
  })) as { notification: { id: number }; delivered: number }
  console.log(`notification ${answer.notification.id} created, delivered to ${answer.delivered} open socket(s)`)
}

async function main(): Promise<void> {
  const [command, ...rest] = process.argv.slice(2)
  try {
    if (command === 'serve') await serve(rest)
    else if (command === 'revoke-tokens') await revoke(rest)
    else if (command === 'notify') await notify(rest)
    else if (command === 'issue-token') token(rest)
    else if (command === undefined || command === 'help' || command === '--help') console.log(USAGE)
    else fail(`unknown command "${command}"\n${USAGE}`, 2)
  } catch (err) {
    if (err instanceof ConfigError) fail(`${err.message}\n${USAGE}`, 2)
    fail(err instanceof Error ? err.message : String(err))
  }
}

void main()
