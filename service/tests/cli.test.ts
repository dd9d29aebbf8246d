// The command line as operators and the end-to-end harness use it: a real process, real ports.
import { spawn, type ChildProcess } from 'node:child_process'
import { copyFileSync, existsSync, mkdtempSync, rmSync } from 'node:fs'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest'
import WebSocket from 'ws'
import { call, signIn } from './support/service.js'

const CLI = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'dist', 'cli.js')

interface Run {
  code: number | null
  out: string
}

function run(args: string[]): Promise<Run> {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [CLI, ...args], { stdio: ['ignore', 'pipe', 'pipe'] })
    let out = ''
    child.stdout.on('data', (d) => (out += d))
    child.stderr.on('data', (d) => (out += d))
    child.on('close', (code) => resolve({ code, out }))
  })
}

const dataDir = mkdtempSync(path.join(tmpdir(), 'vantor-cli-test-'))
let child: ChildProcess
let output = ''
let base: string

beforeAll(async () => {
  if (!existsSync(CLI)) throw new Error('dist/cli.js is missing: npm test builds it first')
  copyFileSync(inject('templateDb'), path.join(dataDir, 'vantor.sqlite'))
  child = spawn(process.execPath, [CLI, 'serve', '--port', '0', '--data-dir', dataDir], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, VANTOR_SERVICE_HOST: '', VANTOR_CLIENT_DIR: '' },
  })
  child.stdout!.on('data', (d) => (output += d))
  child.stderr!.on('data', (d) => (output += d))
  base = await new Promise<string>((resolve, reject) => {
    child.stdout!.on('data', () => {
      const m = /listening on (http:\/\/[\d.]+:\d+)/.exec(output)
      if (m) resolve(m[1])
    })
    child.once('exit', () => reject(new Error(output)))
  })
})

afterAll(() => {
  if (child.exitCode === null) child.kill('SIGKILL')
  rmSync(dataDir, { recursive: true, force: true })
})

function socket(token: string) {
  const ws = new WebSocket(`${base.replace('http', 'ws')}/ws/notifications/?token=${token}`)
  const opened = new Promise<void>((resolve, reject) => {
    ws.once('open', () => resolve())
    ws.once('error', reject)
  })
  const closed = new Promise<number>((resolve) => ws.once('close', (code) => resolve(code)))
  return { ws, opened, closed }
}

describe('command line', () => {
  it('serves on loopback only by default', () => {
    expect(base).toMatch(/^http:\/\/127\.0\.0\.1:\d+$/)
  })

  it('notify reaches an open notification socket of the user', async () => {
    const token = await signIn(base, 'player')
    const { ws, opened } = socket(token)
    await opened
    const frame = new Promise<any>((resolve) => ws.once('message', (d) => resolve(JSON.parse(d.toString()))))
    const res = await run(['notify', '--data-dir', dataDir, '--user', 'player', '--title', 'Проверка', '--text', 'Текст'])
    expect(res.code, res.out).toBe(0)
    expect(res.out).toMatch(/delivered to 1 open socket/)
    expect(await frame).toMatchObject({ type: 'notification', title: 'Проверка', body: 'Текст' })
    ws.close()
  })

  it('revoke-tokens ends the sessions of a user and closes their sockets with 4401', async () => {
    const token = await signIn(base, 'staff')
    const { opened, closed } = socket(token)
    await opened
    const res = await run(['revoke-tokens', '--data-dir', dataDir, '--user', 'moderator'])
    expect(res.code, res.out).toBe(0)
    expect(await closed).toBe(4401)
    expect((await call(base, '/api/account/user/', { token })).status).toBe(401)
  })

  it('issue-token hands out a working token for an account without a sign-in button', async () => {
    const res = await run(['issue-token', '--data-dir', dataDir, '--user', 'collector'])
    expect(res.code, res.out).toBe(0)
    const token = res.out.trim()
    const library = await call(base, '/api/account/user-games/', { token })
    expect(library.status).toBe(200)
    expect(library.body).toHaveLength(10_000)
  })

  it.each([
    [['issue-token', '--data-dir', dataDir, '--user', 'nobody_here'], 1, /user nobody_here not found/],
    [['notify', '--data-dir', '/nonexistent/vantor', '--user', 'player', '--title', 't'], 1, /no running service/],
    [['revoke-tokens', '--data-dir', '/nonexistent/vantor', '--user', 'player'], 1, /no database/],
    [['notify', '--user', 'player'], 2, /--title is required/],
    [['serve', '--port', 'eighty'], 2, /port number/],
    [['serve', '--bogus', '1'], 2, /unknown option --bogus/],
    [['frobnicate'], 2, /unknown command/],
  ])('%j fails with exit code %i and says why', async (args, code, message) => {
    const res = await run(args as string[])
    expect(res.code).toBe(code)
    expect(res.out).toMatch(message)
  })

  it('says clearly when its port is taken', async () => {
    const blocker = createServer()
    await new Promise<void>((resolve) => blocker.listen(0, '127.0.0.1', () => resolve()))
    const port = (blocker.address() as { port: number }).port
    // A data folder of its own: the running service holds the lock of the shared one.
    const ownDir = mkdtempSync(path.join(tmpdir(), 'vantor-cli-port-'))
    copyFileSync(inject('templateDb'), path.join(ownDir, 'vantor.sqlite'))
    const res = await run(['serve', '--port', String(port), '--data-dir', ownDir])
    blocker.close()
    rmSync(ownDir, { recursive: true, force: true })
    expect(res.code).toBe(1)
    expect(res.out).toMatch(new RegExp(`127\\.0\\.0\\.1:${port} is already in use`))
  })

  it('never writes a token or a sign-on code to its output', async () => {
    const token = await signIn(base, 'player')
    const { ws, opened } = socket(token)
    await opened
    ws.close()
    await call(base, '/api/account/user/', { token })
    await new Promise((r) => setTimeout(r, 100))
    expect(output).toMatch(/GET \/api\/account\/user\/ 200/) // the request log is on
    expect(output).not.toContain(token)
    expect(output).not.toMatch(/code=|token=|state=/)
  })

  it('stops cleanly on SIGTERM', async () => {
    const exited = new Promise<number | null>((resolve) => child.once('exit', (code) => resolve(code)))
    child.kill('SIGTERM')
    expect(await exited).toBe(0)
    expect(existsSync(path.join(dataDir, 'ops.sock'))).toBe(false)
    expect(existsSync(path.join(dataDir, 'service.lock'))).toBe(false)
  })
})
