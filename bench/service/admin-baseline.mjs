// The baseline of the admin list benchmark: a trivial Node HTTP server answering, per address
// without the cache-buster, the bytes and headers the real service answered, from memory.
import { readFileSync } from 'node:fs'
import { createServer } from 'node:http'

const answers = JSON.parse(readFileSync(process.argv[2], 'utf8'))
const byAddress = new Map(Object.entries(answers).map(([a, v]) => [a, { headers: v.headers, body: Buffer.from(v.body, 'base64') }]))

const server = createServer((req, res) => {
  const answer = byAddress.get(req.url)
  if (!answer) {
    res.writeHead(404).end()
    return
  }
  res.writeHead(200, { ...answer.headers, 'content-length': answer.body.length })
  res.end(answer.body)
})
server.listen(0, '127.0.0.1', () => console.log(`listening on http://127.0.0.1:${server.address().port}`))
process.on('SIGTERM', () => server.close(() => process.exit(0)))
