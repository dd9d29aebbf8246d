// The service as its own process, the way operators and the end-to-end harness start it: what a
// hostile caller does to it can only be judged from outside, since a crash or a busy loop would
// take the test runner down with it.
import { spawn, type ChildProcess } from 'node:child_process'
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import { inject } from 'vitest'

export const CLI = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'dist', 'cli.js')

export interface CliService {
  child: ChildProcess
  base: string
  webBase: string | null
  dataDir: string
  output(): string
  stop(): Promise<void>
}

/** Runs the command line once and answers its exit code and output. */
export function runCli(args: string[], timeoutMs = 20_000): Promise<{ code: number | null; out: string }> {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [CLI, ...args], { stdio: ['ignore', 'pipe', 'pipe'] })
    let out = ''
    const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs)
    child.stdout.on('data', (d) => (out += d))
    child.stderr.on('data', (d) => (out += d))
    child.on('close', (code) => {
      clearTimeout(timer)
      resolve({ code, out })
    })
  })
}

/** A data folder holding a copy of the seeded template. */
export function seededDataDir(): string {
  const dataDir = mkdtempSync(path.join(tmpdir(), 'vantor-cli-service-'))
  copyFileSync(inject('templateDb'), path.join(dataDir, 'vantor.sqlite'))
  return dataDir
}

/** A minimal built client: the entry page and one script. */
export function tinyClient(): string {
  const dir = mkdtempSync(path.join(tmpdir(), 'vantor-cli-client-'))
  mkdirSync(path.join(dir, '_webapp'))
  writeFileSync(path.join(dir, 'index.html'), 'ENTRY')
  writeFileSync(path.join(dir, '_webapp', 'app.js'), 'export {}')
  return dir
}

export async function startCliService(args: string[] = [], dataDir = seededDataDir()): Promise<CliService> {
  const env = { ...process.env }
  for (const name of ['VANTOR_SERVICE_HOST', 'VANTOR_CLIENT_DIR', 'VANTOR_CLIENT_ORIGINS', 'VANTOR_WEB_PORT']) delete env[name]
  const child = spawn(process.execPath, [CLI, 'serve', '--port', '0', '--data-dir', dataDir, '--quiet', ...args], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env,
  })
  let out = ''
  child.stdout!.on('data', (d) => (out += d))
  child.stderr!.on('data', (d) => (out += d))
  const line = await new Promise<string>((resolve, reject) => {
    const onData = () => {
      const m = /listening on .*\n/.exec(out)
      if (m) resolve(m[0])
    }
    child.stdout!.on('data', onData)
    child.once('exit', () => reject(new Error(out)))
  })
  const base = /listening on (http:\/\/[\d.]+:\d+)/.exec(line)![1]
  const webBase = /web client on (http:\/\/[\d.]+:\d+)/.exec(line)?.[1] ?? null
  return {
    child,
    base,
    webBase,
    dataDir,
    output: () => out,
    stop: async () => {
      if (child.exitCode === null && child.signalCode === null) {
        const exited = new Promise((resolve) => child.once('exit', resolve))
        child.kill('SIGKILL')
        await exited
      }
      rmSync(dataDir, { recursive: true, force: true })
    },
  }
}
