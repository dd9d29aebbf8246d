// A real HTTP server on a random loopback port, answering like the service does (JSON bodies,
// CORS for the page's origin) from a table of canned answers, and recording what it received.
import { afterAll, beforeAll, beforeEach } from 'vitest'
import { createServer, type IncomingHttpHeaders, type Server } from 'node:http'
import type { AddressInfo } from 'node:net'

// Tests may fake the timers of this process; the server must keep real time.
const realSetTimeout = globalThis.setTimeout

export interface Received {
  method: string
  path: string
  headers: IncomingHttpHeaders
  body: string
}

export interface Answer {
  status: number
  /** Sent as JSON unless `raw` is given. */
  body?: unknown
  raw?: string
  /** Holds the answer back, for calls that must still be in flight while the test acts. */
  delayMs?: number
}

export type Responder = (req: Received) => Answer

export interface TestServer {
  base: string
  received: Received[]
  /** Answers for "METHOD /path" (query included); anything else gets 404. */
  on(route: string, answer: Answer | Responder): void
  reset(): void
  close(): Promise<void>
}

export async function startTestServer(): Promise<TestServer> {
  const received: Received[] = []
  const routes = new Map<string, Answer | Responder>()

  const server: Server = createServer((req, res) => {
    const chunks: Buffer[] = []
    req.on('data', (c: Buffer) => chunks.push(c))
    req.on('end', () => {
      const origin = req.headers.origin ?? '*'
      res.setHeader('Access-Control-Allow-Origin', origin)
      res.setHeader('Access-Control-Allow-Credentials', 'true')
      res.setHeader('Access-Control-Allow-Headers', 'Authorization, Content-Type')
      res.setHeader('Access-Control-Allow-Methods', 'GET, POST, PUT, PATCH, DELETE, OPTIONS')
      if (req.method === 'OPTIONS') {
        res.writeHead(204).end()
        return
      }
      const entry: Received = {
        method: req.method ?? 'GET',
        path: req.url ?? '/',
        headers: req.headers,
        body: Buffer.concat(chunks).toString('utf8'),
      }
      received.push(entry)
      const handler = routes.get(`${entry.method} ${entry.path}`) ?? routes.get(`${entry.method} ${entry.path.split('?')[0]}`)
      const answer: Answer = !handler
        ? { status: 404, body: { detail: 'Не найдено.' } }
        : typeof handler === 'function'
          ? handler(entry)
          : handler
      if (answer.delayMs) realSetTimeout(() => respond(answer), answer.delayMs)
      else respond(answer)
    })
    const respond = (answer: Answer) => {
      if (answer.raw !== undefined) {
        res.writeHead(answer.status, { 'Content-Type': 'text/html' }).end(answer.raw)
      } else if (answer.body === undefined) {
        res.writeHead(answer.status).end()
      } else {
        res.writeHead(answer.status, { 'Content-Type': 'application/json' }).end(JSON.stringify(answer.body))
      }
    }
  })
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve))
  const { port } = server.address() as AddressInfo

  return {
    base: `http://127.0.0.1:${port}`,
    received,
    on: (route, answer) => routes.set(route, answer),
    reset: () => {
      routes.clear()
      received.length = 0
    },
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections()
        server.close(() => resolve())
      }),
  }
}

/** Points the client's runtime configuration at a service base URL. */
export function useServiceBase(apiBase: string | undefined, extra: Record<string, unknown> = {}): void {
  ;(globalThis as { __VANTOR_CONFIG__?: unknown }).__VANTOR_CONFIG__ = { public: { apiBase, ...extra } }
}

/** An address where nothing listens, for network failures. */
export const UNREACHABLE = 'http://127.0.0.1:9'

/**
 * The test server for every test of a file: started once, emptied before each test, with the
 * client's configuration pointed at it (a test may point it elsewhere afterwards), and closed
 * at the end. Call it at the top of the file.
 */
export function withTestServer(extraConfig: Record<string, unknown> = {}): TestServer {
  let server: TestServer | null = null
  const started = (): TestServer => {
    if (!server) throw new Error('the test server starts in beforeAll')
    return server
  }
  beforeAll(async () => {
    server = await startTestServer()
  })
  afterAll(() => server?.close())
  beforeEach(() => {
    started().reset()
    useServiceBase(started().base, extraConfig)
  })
  return {
    get base() {
      return started().base
    },
    get received() {
      return started().received
    },
    on: (route, answer) => started().on(route, answer),
    reset: () => started().reset(),
    close: () => started().close(),
  }
}
