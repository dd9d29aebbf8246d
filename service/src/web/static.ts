// Serves the built web client the way the desktop shell resolves its asset table: the exact path,
// then path + ".html", then path + "/index.html", then the entry page "/index.html". Files are
// looked up inside the client folder only; nothing outside it is ever opened.
import { createReadStream, statSync } from 'node:fs'
import type { IncomingMessage, ServerResponse } from 'node:http'
import path from 'node:path'

const CONTENT_TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.map': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.xml': 'application/xml; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.gif': 'image/gif',
  '.webp': 'image/webp',
  '.avif': 'image/avif',
  '.ico': 'image/x-icon',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.ttf': 'font/ttf',
  '.otf': 'font/otf',
  '.eot': 'application/vnd.ms-fontobject',
  '.mp4': 'video/mp4',
  '.webm': 'video/webm',
  '.wasm': 'application/wasm',
}

export function contentTypeOf(file: string): string {
  return CONTENT_TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream'
}

function isFile(p: string): boolean {
  try {
    return statSync(p).isFile()
  } catch {
    return false
  }
}

/** The request path as the resolution sees it, or null when it cannot be decoded. */
export function requestPath(rawUrl: string): string | null {
  const q = rawUrl.search(/[?#]/)
  const pathname = q === -1 ? rawUrl : rawUrl.slice(0, q)
  let decoded: string
  try {
    decoded = decodeURIComponent(pathname)
  } catch {
    return null
  }
  if (decoded.includes('\0')) return null
  return decoded.endsWith('/') ? decoded.slice(0, -1) : decoded
}

/** The file that answers a request path, always inside root. */
export function resolveClientFile(root: string, requestedPath: string): string {
  const base = path.resolve(root)
  for (const candidate of [requestedPath, `${requestedPath}.html`, `${requestedPath}/index.html`]) {
    const full = path.resolve(base, '.' + path.posix.join('/', candidate))
    const rel = path.relative(base, full)
    if (rel === '' || rel.startsWith('..') || path.isAbsolute(rel)) continue
    if (isFile(full)) return full
  }
  return path.join(base, 'index.html')
}

export function serveClient(root: string, req: IncomingMessage, res: ServerResponse): number {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain; charset=utf-8' })
    res.end('Method Not Allowed')
    return 405
  }
  const requested = requestPath(req.url ?? '/')
  if (requested === null) {
    res.writeHead(400, { 'Content-Type': 'text/plain; charset=utf-8' })
    res.end('Bad Request')
    return 400
  }
  const file = resolveClientFile(root, requested)
  let size: number
  try {
    size = statSync(file).size
  } catch {
    res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' })
    res.end('Not Found')
    return 404
  }
  const immutable = file.includes(`${path.sep}_webapp${path.sep}`) && !file.includes(`${path.sep}builds${path.sep}`)
  res.writeHead(200, {
    'Content-Type': contentTypeOf(file),
    'Content-Length': size,
    'Cache-Control': immutable ? 'public, max-age=31536000, immutable' : 'no-cache',
    'X-Content-Type-Options': 'nosniff',
  })
  if (req.method === 'HEAD') {
    res.end()
    return 200
  }
  createReadStream(file)
    .on('error', () => res.destroy())
    .pipe(res)
  return 200
}
