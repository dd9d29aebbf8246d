// The baseline of the service benchmark: a trivial Node HTTP server answering, per path, the
// bytes and headers the real service answered, straight from memory.
import { readFileSync } from 'node:fs'
import { createServer } from 'node:http'

const answers = JSON.parse(readFileSync(process.argv[2], 'utf8'))
const byPath = new Map(
  Object.entries(answers).map(([path, a]) => [path, { headers: a.headers, body: Buffer.from(a.body, 'base64') }]),
)

const server = createServer((req, res) => {
  const answer = byPath.get(req.url.split('?')[0])
  if (!answer) {
    res.writeHead(404).end()
    return
  }
  res.writeHead(200, { ...answer.headers, 'content-length': answer.body.length })
  res.end(answer.body)
})
server.listen(0, '127.0.0.1', () => console.log(`listening on http://127.0.0.1:${server.address().port}`))
process.on('SIGTERM', () => server.close(() => process.exit(0)))
