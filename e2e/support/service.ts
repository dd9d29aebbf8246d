// Starts the local service as its own process on the default ports, the ones the client build
// bakes in, with a fresh data folder that disappears again on stop().
import { spawn, type ChildProcess } from 'node:child_process'
import { mkdtempSync, rmSync, existsSync, createWriteStream } from 'node:fs'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { fileURLToPath } from 'node:url'

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..')
export const serviceCli = path.join(repoRoot, 'service', 'dist', 'cli.js')
export const clientBuildDir = path.join(repoRoot, 'build', 'client')

export const API_PORT = 8765
export const WEB_PORT = 8766

export interface StartServiceOptions {
  /** Seed number of the demo data (default 1). */
  seed?: number
  /** Built client to serve on the web port (default build/client); null serves no client. */
  clientDir?: string | null
  /** Extra environment for the service process. */
  env?: Record<string, string>
  /** How long to wait for the "listening" line (default 90 s: the first start seeds the data). */
  startTimeoutMs?: number
  /** A data folder to start on again (a restart after `kill`); it is kept on stop(). */
  dataDir?: string
  /**
   * Another port for the service's API than the one the client build points at, for a proxy
   * that takes the default port in front of it (support/faultProxy.ts).
   */
  apiPort?: number
}

export interface RunningService {
  apiBase: string
  webBase: string
  dataDir: string
  /** Everything the service printed so far (request log, errors). */
  output(): string
  /** Ends every token of a user (nickname or id), as an operator would. */
  revokeTokens(user: string | number): Promise<void>
  /** Makes the running service create a notification for a user and push it over the socket. */
  notify(user: string | number, title: string, text?: string): Promise<void>
  /** An access token for any account, e.g. "collector" (10,000 games), which has no sign-in button. */
  issueToken(user: string | number): Promise<string>
  /** Ends the process at once, as a crash would, and keeps the data folder for a restart. */
  kill(): Promise<void>
  stop(): Promise<void>
}

function ensurePortFree(port: number): Promise<void> {
  return new Promise((resolve, reject) => {
    const probe = createServer()
    probe.once('error', (err: NodeJS.ErrnoException) => {
      reject(
        new Error(
          err.code === 'EADDRINUSE'
            ? `Port ${port} on 127.0.0.1 is taken. End-to-end tests need the default ports ${API_PORT} and ${WEB_PORT}; ` +
                'stop the program holding it (a "make run" or "make run-web" still open?) and run again.'
            : `Cannot check port ${port}: ${err.message}`,
        ),
      )
    })
    probe.listen(port, '127.0.0.1', () => probe.close(() => resolve()))
  })
}

function runCli(args: string[]): Promise<string> {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [serviceCli, ...args], { stdio: ['ignore', 'pipe', 'pipe'] })
    let out = ''
    child.stdout.on('data', (d) => (out += d))
    child.stderr.on('data', (d) => (out += d))
    child.on('error', reject)
    child.on('close', (code) =>
      code === 0 ? resolve(out) : reject(new Error(`service cli ${args[0]} failed (${code}): ${out.trim()}`)),
    )
  })
}

export async function startService(opts: StartServiceOptions = {}): Promise<RunningService> {
  if (!existsSync(serviceCli)) {
    throw new Error(`${serviceCli} is missing: build the service first (make service, or cd service && npm run build).`)
  }
  const apiPort = opts.apiPort ?? API_PORT
  await ensurePortFree(apiPort)
  await ensurePortFree(WEB_PORT)

  const ownFolder = opts.dataDir === undefined
  const dataDir = opts.dataDir ?? mkdtempSync(path.join(tmpdir(), 'vantor-e2e-'))
  const clientDir = opts.clientDir === undefined ? clientBuildDir : opts.clientDir
  const args = [serviceCli, 'serve', '--port', String(apiPort), '--web-port', String(WEB_PORT), '--data-dir', dataDir]
  args.push('--seed', String(opts.seed ?? 1))
  if (clientDir) {
    if (!existsSync(path.join(clientDir, 'index.html'))) {
      throw new Error(`${clientDir}/index.html is missing: build the client first (make client).`)
    }
    args.push('--client-dir', clientDir)
  }

  const log = createWriteStream(path.join(dataDir, 'service-output.log'), { flags: 'a' })
  let output = ''
  const child: ChildProcess = spawn(process.execPath, args, {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, ...opts.env },
  })
  const collect = (chunk: Buffer) => {
    output += chunk.toString()
    log.write(chunk)
  }
  child.stdout!.on('data', collect)
  child.stderr!.on('data', collect)

  await new Promise<void>((resolve, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGKILL')
      reject(new Error(`local service did not report "listening" in time. Output:\n${output}`))
    }, opts.startTimeoutMs ?? 90_000)
    const onData = () => {
      if (/listening/.test(output)) {
        clearTimeout(timer)
        child.stdout!.off('data', onData)
        resolve()
      }
    }
    child.stdout!.on('data', onData)
    child.once('exit', (code) => {
      clearTimeout(timer)
      reject(new Error(`local service exited with ${code} before listening. Output:\n${output}`))
    })
  })

  let stopped = false
  return {
    apiBase: `http://127.0.0.1:${apiPort}`,
    webBase: `http://127.0.0.1:${WEB_PORT}`,
    dataDir,
    output: () => output,
    revokeTokens: async (user) => {
      await runCli(['revoke-tokens', '--data-dir', dataDir, '--user', String(user)])
    },
    notify: async (user, title, text = '') => {
      await runCli(['notify', '--data-dir', dataDir, '--user', String(user), '--title', title, '--text', text])
    },
    issueToken: async (user) => (await runCli(['issue-token', '--data-dir', dataDir, '--user', String(user)])).trim(),
    kill: async () => {
      if (stopped) return
      stopped = true
      if (child.exitCode === null && child.signalCode === null) {
        const exited = new Promise<void>((resolve) => child.once('exit', () => resolve()))
        child.kill('SIGKILL')
        await exited
      }
      await new Promise<void>((resolve) => log.end(() => resolve()))
    },
    stop: async () => {
      if (stopped) return
      stopped = true
      if (child.exitCode === null && child.signalCode === null) {
        const exited = new Promise<void>((resolve) => child.once('exit', () => resolve()))
        child.kill('SIGTERM')
        const timeout = setTimeout(() => child.kill('SIGKILL'), 10_000)
        await exited
        clearTimeout(timeout)
      }
      await new Promise<void>((resolve) => log.end(() => resolve()))
      if (ownFolder) rmSync(dataDir, { recursive: true, force: true })
    },
  }
}
