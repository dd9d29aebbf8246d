// What a hostile caller can do to a running service: each case here once took it down, let a
// foreign page in, or answered garbage. The service runs as its own process so that a crash or a
// busy loop shows as a failure instead of taking the test runner with it.
import Database from 'better-sqlite3'
import { connect } from 'node:net'
import { rmSync } from 'node:fs'
import path from 'node:path'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import WebSocket from 'ws'
import { runCli, startCliService, tinyClient, type CliService } from './support/cli-service.js'
import { call, chooseAccount, signIn } from './support/service.js'

let svc: CliService
let client: string

beforeAll(async () => {
  client = tinyClient()
  svc = await startCliService(['--web-port', '0', '--client-dir', client])
})
afterAll(async () => {
  await svc.stop()
  rmSync(client, { recursive: true, force: true })
})

/** Sends raw bytes and answers whatever came back before the peer closed (or a short wait). */
function rawExchange(base: string, bytes: string | Buffer, waitMs = 1500): Promise<string> {
  const url = new URL(base)
  return new Promise((resolve) => {
    const socket = connect(Number(url.port), url.hostname)
    let got = ''
    const done = () => {
      socket.destroy()
      resolve(got)
    }
    const timer = setTimeout(done, waitMs)
    socket.on('data', (d) => (got += d.toString('latin1')))
    socket.on('error', () => {})
    socket.on('close', () => {
      clearTimeout(timer)
      resolve(got)
    })
    socket.write(bytes)
  })
}

const alive = async () => (await call(svc.base, '/api/groups-game-popular')).status

describe('nothing a client sends crashes the service', () => {
  it('survives upgrade requests to unknown socket paths whose clients reset the connection', async () => {
    const url = new URL(svc.base)
    for (let i = 0; i < 20; i++) {
      await new Promise<void>((resolve) => {
        const socket = connect(Number(url.port), url.hostname, () => {
          socket.write(
            `GET /ws/nowhere/ HTTP/1.1\r\nHost: ${url.host}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n` +
              'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n',
          )
          socket.resetAndDestroy()
          resolve()
        })
        socket.on('error', () => resolve())
      })
    }
    await new Promise((r) => setTimeout(r, 300))
    expect(svc.child.exitCode, svc.output()).toBeNull()
    expect(await alive()).toBe(200)
  })

  it.each([
    ['a request line that is not HTTP', 'GARBAGE\r\n\r\n', /^HTTP\/1\.1 400/],
    ['a header without a colon', 'GET / HTTP/1.1\r\nHost: x\r\nbroken header\r\n\r\n', /^HTTP\/1\.1 400/],
    ['headers of 100 KB', `GET /api/groups-game-popular HTTP/1.1\r\nHost: x\r\nX-Big: ${'a'.repeat(100_000)}\r\n\r\n`, /^HTTP\/1\.1 431/],
  ])('answers %s with a status instead of dropping the connection', async (_name, bytes, status) => {
    for (const base of [svc.base, svc.webBase!]) expect(await rawExchange(base, bytes)).toMatch(status)
    expect(await alive()).toBe(200)
  })
})

describe('"Новый аккаунт" when the short names are all taken', () => {
  it('still finds a new name at once', async () => {
    const db = new Database(path.join(svc.dataDir, 'vantor.sqlite'))
    db.pragma('busy_timeout = 5000')
    const add = db.prepare(
      "INSERT OR IGNORE INTO users (nickname, name, email, referral_code, created_at) VALUES (?, 'x', ?, ?, '2024-01-01T00:00:00Z')",
    )
    db.transaction(() => {
      for (let n = 1000; n <= 9999; n++) add.run(`gamer_${n}`, `gamer_${n}@x`, `R${n}`)
    })()
    db.close()

    const token = await Promise.race([
      signIn(svc.base, 'new'),
      new Promise<never>((_, reject) => setTimeout(() => reject(new Error('no account within 5 s')), 5000)),
    ])
    const me = await call(svc.base, '/api/account/user/', { token })
    expect(me.body.nickname).toMatch(/^gamer_\d+$/)
    expect(me.body.user_configs.games_played).toBe(0)
  })
})

describe('bodies the service refuses', () => {
  let token: string
  beforeAll(async () => {
    token = await signIn(svc.base, 'player')
  })
  const ticketCount = () => {
    const db = new Database(path.join(svc.dataDir, 'vantor.sqlite'), { readonly: true })
    try {
      return (db.prepare('SELECT COUNT(*) AS n FROM tickets').get() as { n: number }).n
    } finally {
      db.close()
    }
  }
  const ticket = (subject: string) =>
    `{"category": "bug", "subject": "${subject}", "message": "m", "project": "vantor-hub"}`

  it.each([
    ['JSON sent as text/plain', 'text/plain', ticket('ok'), 415],
    ['JSON sent as a form', 'application/x-www-form-urlencoded', ticket('ok'), 415],
    ['invalid UTF-8', 'application/json', Buffer.concat([Buffer.from('{"category": "bug", "subject": "'), Buffer.from([0xc3, 0x28]), Buffer.from('", "message": "m", "project": "p"}')]), 400],
    ['a lone surrogate', 'application/json', ticket('\\ud800x'), 400],
    ['a NUL character', 'application/json', ticket('a\\u0000b'), 400],
  ])('refuses %s and stores nothing', async (_name, type, body, status) => {
    const before = ticketCount()
    const res = await fetch(`${svc.base}/api/support/tickets/`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${token}`, 'Content-Type': type },
      body,
    })
    expect(res.status).toBe(status)
    expect((await res.json()).detail).toEqual(expect.any(String))
    expect(ticketCount()).toBe(before)
  })

  it.each(['page=1&page=abc', 'page=abc&page=1', 'page=1&page=1'])('refuses the repeated scalar in %s with 400', async (query) => {
    const res = await call(svc.base, `/api/support/tickets/?${query}`, { token })
    expect(res.status).toBe(400)
    expect(res.body.detail).toMatch(/^page:/)
  })
})

describe('Host and Origin', () => {
  const hostAnswer = async (base: string, host: string, p = '/api/auth/sso/login/') => {
    const got = await rawExchange(base, `GET ${p} HTTP/1.1\r\nHost: ${host}\r\nConnection: close\r\n\r\n`)
    return Number(/^HTTP\/1\.1 (\d{3})/.exec(got)?.[1])
  }

  it('answers only its own host names on both listeners', async () => {
    for (const base of [svc.base, svc.webBase!]) {
      const port = new URL(base).port
      for (const own of [`127.0.0.1:${port}`, `localhost:${port}`, `LOCALHOST:${port}`]) {
        expect(await hostAnswer(base, own, '/')).not.toBe(421)
      }
      // A page of another domain resolving to 127.0.0.1 (DNS rebinding), or the right name on another port.
      for (const foreign of [`rebind.evil.example:${port}`, 'rebind.evil.example', `127.0.0.1:${Number(port) + 1}`, '127.0.0.1']) {
        expect(await hostAnswer(base, foreign, '/')).toBe(421)
      }
    }
    expect(await hostAnswer(svc.base, 'rebind.evil.example', '/sso/authorize?state=x')).toBe(421)
  })

  it('refuses a socket upgrade for a foreign Host or a foreign Origin, and lets the client origins in', async () => {
    const token = await signIn(svc.base, 'player')
    const wsUrl = `${svc.base.replace('http', 'ws')}/ws/notifications/?token=${token}`
    const statusOf = (headers: Record<string, string>) =>
      new Promise<number>((resolve) => {
        const ws = new WebSocket(wsUrl, { headers })
        ws.once('open', () => {
          ws.close()
          resolve(101)
        })
        ws.once('unexpected-response', (_req, res) => resolve(res.statusCode!))
        ws.once('error', () => resolve(0))
      })
    expect(await statusOf({ Host: 'rebind.evil.example' })).toBe(421)
    expect(await statusOf({ Origin: 'https://evil.example' })).toBe(403)
    expect(await statusOf({ Origin: svc.webBase! })).toBe(101)
    expect(await statusOf({ Origin: 'vantor://localhost' })).toBe(101)
  })
})

describe('ports and the data folder', () => {
  it('sends sign-on back to the web port it was given and lets that origin call it', async () => {
    const login = await call(svc.base, '/api/auth/sso/login/')
    const state = new URL(login.body.authorize_url).searchParams.get('state')!
    const chosen = await chooseAccount(svc.base, state, 'player')
    expect(chosen.location!.startsWith(`${svc.webBase}/auth/callback?`)).toBe(true)
    const res = await call(svc.base, '/api/groups-game-popular', { headers: { Origin: svc.webBase! } })
    expect(res.headers.get('access-control-allow-origin')).toBe(svc.webBase)
  })

  it('refuses a second service on the same data folder, and the first keeps its operator channel', async () => {
    const second = await runCli(['serve', '--port', '0', '--data-dir', svc.dataDir, '--quiet'], 15_000)
    expect(second.code).toBe(1)
    expect(second.out).toMatch(/data folder .* is in use/)
    const notify = await runCli(['notify', '--data-dir', svc.dataDir, '--user', 'player', '--title', 'Проверка'])
    expect(notify.code, notify.out).toBe(0)
    expect(await alive()).toBe(200)
  })
})
