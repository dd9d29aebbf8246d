// Settings of the service: command-line flags win over environment variables, which win over the
// defaults. Only loopback is used unless an operator names another host on purpose.
import { homedir } from 'node:os'
import path from 'node:path'

export interface ServiceConfig {
  host: string
  port: number
  webPort: number
  dataDir: string
  /** Built web client served on webPort; null when no web listener is wanted. */
  clientDir: string | null
  seed: number
  reset: boolean
  /**
   * Origins allowed to call the service from a browser and to receive the sign-on redirect;
   * null derives them from the port the web listener really got.
   */
  clientOrigins: string[] | null
  /** Request log on standard output. */
  logRequests: boolean
  /** Clock in milliseconds; tests move it to expire sign-on codes. */
  now: () => number
}

export const DEFAULT_PORT = 8765
export const DEFAULT_WEB_PORT = 8766

/**
 * The client origins when none are configured: the desktop shell's app origin and the web
 * listener's own port under both loopback names, so that a service moved to other ports sends
 * the sign-on back to where its web client really is.
 */
export function defaultOrigins(webPort: number): string[] {
  return ['vantor://localhost', `http://127.0.0.1:${webPort}`, `http://localhost:${webPort}`]
}

export const DEFAULT_ORIGINS = defaultOrigins(DEFAULT_WEB_PORT)

export class ConfigError extends Error {}

function parsePort(value: string, name: string): number {
  if (!/^\d+$/.test(value) || Number(value) > 65535) throw new ConfigError(`${name} must be a port number, not "${value}"`)
  return Number(value)
}

function parseSeed(value: string): number {
  if (!/^\d+$/.test(value) || !Number.isSafeInteger(Number(value))) {
    throw new ConfigError(`the seed must be a non-negative integer, not "${value}"`)
  }
  return Number(value)
}

export function parseOrigins(value: string): string[] {
  const origins = value
    .split(',')
    .map((o) => o.trim().replace(/\/+$/, ''))
    .filter(Boolean)
  for (const o of origins) {
    let url: URL
    try {
      url = new URL(o)
    } catch {
      throw new ConfigError(`"${o}" in VANTOR_CLIENT_ORIGINS is not an origin`)
    }
    // A custom scheme such as vantor://localhost has no standard origin; compare it as written.
    if (url.pathname !== '' && url.pathname !== '/') throw new ConfigError(`"${o}" must be an origin without a path`)
  }
  if (origins.length === 0) throw new ConfigError('VANTOR_CLIENT_ORIGINS names no origin')
  return origins
}

/** Flags of the form --name value or --name=value; bare --reset style switches are true. */
export function parseFlags(argv: string[], switches: string[] = []): Map<string, string> {
  const flags = new Map<string, string>()
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i]
    if (!arg.startsWith('--')) throw new ConfigError(`unexpected argument "${arg}"`)
    const eq = arg.indexOf('=')
    const name = eq > 0 ? arg.slice(2, eq) : arg.slice(2)
    if (eq > 0) flags.set(name, arg.slice(eq + 1))
    else if (switches.includes(name)) flags.set(name, 'true')
    else if (i + 1 < argv.length) flags.set(name, argv[++i])
    else throw new ConfigError(`--${name} needs a value`)
  }
  return flags
}

export function defaultDataDir(env: NodeJS.ProcessEnv = process.env): string {
  return env.VANTOR_SERVICE_DATA || path.join(homedir(), '.local', 'share', 'vantor-local-service')
}

const SERVE_FLAGS = ['port', 'web-port', 'data-dir', 'client-dir', 'seed', 'reset', 'host', 'quiet']

export function readServeConfig(argv: string[], env: NodeJS.ProcessEnv = process.env): ServiceConfig {
  const flags = parseFlags(argv, ['reset', 'quiet'])
  for (const name of flags.keys()) {
    if (!SERVE_FLAGS.includes(name)) throw new ConfigError(`unknown option --${name}`)
  }
  const pick = (flag: string, envName: string) => flags.get(flag) ?? env[envName]
  const clientDir = pick('client-dir', 'VANTOR_CLIENT_DIR')
  const webPort = parsePort(pick('web-port', 'VANTOR_WEB_PORT') || String(DEFAULT_WEB_PORT), 'the web port')
  const origins = env.VANTOR_CLIENT_ORIGINS
  return {
    host: pick('host', 'VANTOR_SERVICE_HOST') || '127.0.0.1',
    port: parsePort(pick('port', 'VANTOR_SERVICE_PORT') || String(DEFAULT_PORT), 'the service port'),
    webPort,
    dataDir: path.resolve(flags.get('data-dir') ?? defaultDataDir(env)),
    clientDir: clientDir ? path.resolve(clientDir) : null,
    seed: parseSeed(pick('seed', 'VANTOR_SERVICE_SEED') ?? '1'),
    reset: flags.get('reset') === 'true' || env.VANTOR_SERVICE_RESET === '1',
    clientOrigins: origins ? parseOrigins(origins) : null,
    logRequests: flags.get('quiet') !== 'true',
    now: Date.now,
  }
}
