// One client flooding its chat socket as fast as the connection takes frames, for the service
// benchmark: chat messages into a thread of its own, reconnecting whenever the service closes
// the socket. Runs until killed. Arguments: the service's address, a token, a thread id.
import { createRequire } from 'node:module'
import path from 'node:path'
import { fileURLToPath } from 'node:url'

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..')
const WebSocket = createRequire(path.join(top, 'service', 'package.json'))('ws')
const [base, token, threadId] = process.argv.slice(2)
const frame = JSON.stringify({ type: 'chat_message', thread_id: Number(threadId), content: 'поток сообщений' })
let sent = 0

function connect() {
  const ws = new WebSocket(`${base.replace(/^http/, 'ws')}/ws/chat/?token=${encodeURIComponent(token)}`)
  const pump = () => {
    if (ws.readyState !== WebSocket.OPEN) return
    // Keep the connection full without holding more than a megabyte here, in batches, so that
    // closes and signals are heard between them.
    for (let i = 0; i < 1000 && ws.bufferedAmount < 1 << 20; i++) {
      ws.send(frame)
      sent++
    }
    setImmediate(pump)
  }
  ws.on('open', () => {
    process.stdout.write('flooding\n')
    pump()
  })
  ws.on('close', () => setTimeout(connect, 10))
  ws.on('error', () => {})
}

process.on('SIGTERM', () => {
  process.stdout.write(`sent ${sent}\n`)
  process.exit(0)
})
connect()
