// A bad day on demand: a proxy on the service's address (the one the client build points at) in
// front of the real local service on another port. It passes everything through, or plays one
// fault at a time: the service gone (connections refused, open sockets dropped), every call
// answered with a bare 500, or every call held back before it is passed on.
import { createServer as createHttpServer, request as httpRequest, type IncomingMessage, type Server, type ServerResponse } from 'node:http'
import { connect, type Socket } from 'node:net'

export type Fault =
  | { kind: 'none' }
  /** Nothing listens: the service stopped, or the network is gone. */
  | { kind: 'down' }
  /** The service answers every call (not the CORS pre-flight) with a bare 500. */
  | { kind: 'error500' }
  /** Every call and every socket is held back this long before it goes through. */
  | { kind: 'slow'; delayMs: number }

export interface FaultProxy {
  /** The address the client talks to. */
  base: string
  fault(): Fault
  /** Starts a fault, or ends it with `{ kind: 'none' }`; resolves once the listener is in its new state. */
  setFault(fault: Fault): Promise<void>
  /** Requests that reached the proxy while it listened, with when (ms since the epoch). */
  seen(): Array<{ at: number; method: string; path: string }>
  close(): Promise<void>
}

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms))

/** Listens on `port` of 127.0.0.1 and forwards to the service on `targetPort`, which answers only its own Host. */
export async function startFaultProxy(port: number, targetPort: number): Promise<FaultProxy> {
  let current: Fault = { kind: 'none' }
  const seen: Array<{ at: number; method: string; path: string }> = []
  const open = new Set<Socket>()
  const targetHost = `127.0.0.1:${targetPort}`

  function forward(req: IncomingMessage, res: ServerResponse) {
    const upstream = httpRequest(
      { host: '127.0.0.1', port: targetPort, method: req.method, path: req.url, headers: { ...req.headers, host: targetHost } },
      (answer) => {
        res.writeHead(answer.statusCode ?? 502, answer.headers)
        answer.pipe(res)
      },
    )
    upstream.on('error', () => res.destroy())
    req.pipe(upstream)
  }

  function failWith500(req: IncomingMessage, res: ServerResponse) {
    // The answer of a crashed handler behind a web server: the CORS headers are there (so the
    // browser lets the page read the status), the body is not JSON.
    const origin = req.headers.origin
    res.writeHead(500, {
      'Content-Type': 'text/plain; charset=utf-8',
      ...(origin ? { 'Access-Control-Allow-Origin': origin, 'Access-Control-Allow-Credentials': 'true', Vary: 'Origin' } : {}),
    })
    res.end('Internal Server Error')
  }

  async function onRequest(req: IncomingMessage, res: ServerResponse) {
    seen.push({ at: Date.now(), method: req.method ?? 'GET', path: req.url ?? '/' })
    const fault = current
    if (fault.kind === 'slow') await wait(fault.delayMs)
    if (fault.kind === 'error500' && req.method !== 'OPTIONS') failWith500(req, res)
    else forward(req, res)
  }

  async function onUpgrade(req: IncomingMessage, socket: Socket, head: Buffer) {
    open.add(socket)
    socket.on('close', () => open.delete(socket))
    socket.on('error', () => socket.destroy())
    const fault = current
    if (fault.kind === 'slow') await wait(fault.delayMs)
    if (fault.kind === 'error500') {
      socket.end('HTTP/1.1 500 Internal Server Error\r\nConnection: close\r\nContent-Length: 0\r\n\r\n')
      return
    }
    const upstream = connect(targetPort, '127.0.0.1', () => {
      const lines = [`${req.method} ${req.url} HTTP/1.1`]
      for (let i = 0; i < req.rawHeaders.length; i += 2) {
        const name = req.rawHeaders[i]
        lines.push(`${name}: ${name.toLowerCase() === 'host' ? targetHost : req.rawHeaders[i + 1]}`)
      }
      upstream.write(`${lines.join('\r\n')}\r\n\r\n`)
      if (head.length > 0) upstream.write(head)
      upstream.pipe(socket)
      socket.pipe(upstream)
    })
    open.add(upstream)
    upstream.on('close', () => {
      open.delete(upstream)
      socket.destroy()
    })
    upstream.on('error', () => socket.destroy())
    socket.on('close', () => upstream.destroy())
  }

  let server: Server | null = null

  function listen(): Promise<void> {
    const instance = createHttpServer((req, res) => void onRequest(req, res))
    instance.on('upgrade', (req, socket, head) => void onUpgrade(req, socket as Socket, head))
    instance.on('connection', (socket) => {
      open.add(socket)
      socket.on('close', () => open.delete(socket))
    })
    // Keep-alive connections of the browser must not outlive a stop of the service.
    instance.keepAliveTimeout = 1000
    server = instance
    return new Promise((resolve, reject) => {
      instance.once('error', reject)
      instance.listen(port, '127.0.0.1', () => resolve())
    })
  }

  function stopListening(): Promise<void> {
    const instance = server
    server = null
    for (const socket of open) socket.destroy()
    open.clear()
    if (!instance) return Promise.resolve()
    return new Promise((resolve) => instance.close(() => resolve()))
  }

  await listen()

  return {
    base: `http://127.0.0.1:${port}`,
    fault: () => current,
    async setFault(fault) {
      const wasDown = current.kind === 'down'
      current = fault
      if (fault.kind === 'down' && !wasDown) await stopListening()
      else if (fault.kind !== 'down' && wasDown) await listen()
      else if (fault.kind !== 'none') {
        // Sockets opened before the fault would carry on as if nothing happened.
        for (const socket of open) socket.destroy()
      }
    },
    seen: () => seen,
    close: () => stopListening(),
  }
}
