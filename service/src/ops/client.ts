// The command line's side of the operator channel.
import { request } from 'node:http'
import { opsSocketPath } from './server.js'

export class NotRunningError extends Error {}

export function callOps(dataDir: string, command: string, body: unknown): Promise<unknown> {
  return new Promise((resolve, reject) => {
    const req = request(
      { socketPath: opsSocketPath(dataDir), path: command, method: 'POST', headers: { 'Content-Type': 'application/json' } },
      (res) => {
        let text = ''
        res.setEncoding('utf8')
        res.on('data', (d) => (text += d))
        res.on('end', () => {
          let data: unknown = text
          try {
            data = JSON.parse(text)
          } catch {
            // keep the text
          }
          if ((res.statusCode ?? 500) >= 400) {
            const detail = (data as { detail?: string })?.detail ?? text
            reject(new Error(detail))
          } else resolve(data)
        })
      },
    )
    req.on('error', (err: NodeJS.ErrnoException) => {
      if (err.code === 'ENOENT' || err.code === 'ECONNREFUSED') {
        reject(new NotRunningError(`no running service uses the data folder ${dataDir}`))
      } else reject(err)
    })
    req.end(JSON.stringify(body))
  })
}
