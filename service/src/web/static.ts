// Serves the built web client the way the desktop shell resolves its asset table: the exact path,
// then path + ".html", then path + "/index.html", then, for page addresses only (no extension, or
// ".html"), the entry page "/index.html"; a missing script, style or picture is a 404, never the
// entry page under the wrong type. Files are looked up inside the client folder only; nothing
// outside it is ever opened.
import { createReadStream, statSync, type Stats } from 'node:fs'
import { readFile } from 'node:fs/promises'
import path from 'node:path'
import type { FastifyInstance } from 'fastify'
import { VersionedCache } from '../versioned-cache.js'
import { pathOf } from '../http/instance.js'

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
  '.apk': 'application/vnd.android.package-archive',
  '.pdf': 'application/pdf',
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

/**
 * Addresses of pages, which the client's router answers when no file does. Only the kinds of file
 * a build holds count as files; any other "extension" is part of a route parameter ("john.doe").
 */
export function isPageAddress(requestedPath: string): boolean {
  const ext = path.posix.extname(requestedPath).toLowerCase()
  return ext === '' || ext === '.html' || !(ext in CONTENT_TYPES)
}

/** The file that answers a request path, always inside root; null when none does. */
export function resolveClientFile(root: string, requestedPath: string): string | null {
  const base = path.resolve(root)
  for (const candidate of [requestedPath, `${requestedPath}.html`, `${requestedPath}/index.html`]) {
    const full = path.resolve(base, '.' + path.posix.join('/', candidate))
    const rel = path.relative(base, full)
    if (rel === '' || rel.startsWith('..') || path.isAbsolute(rel)) continue
    if (isFile(full)) return full
  }
  return isPageAddress(requestedPath) ? path.join(base, 'index.html') : null
}

// A page asks for a few dozen small scripts at once. Streaming each from disk costs an open, a
// read and a close on the file threads and a 64 KiB buffer for the collector, several times the
// work of sending it; small files are kept in memory instead, for as long as they stay unchanged.
const KEPT_FILE_BYTES = 512 * 1024
const KEPT_TOTAL_BYTES = 32 * 1024 * 1024

const text = (status: number, body: string) => ({ status, body })
const NOT_FOUND = text(404, 'Not Found')

/** The web listener's one route: GET and HEAD of any path. */
export function clientRoutes(web: FastifyInstance, root: string): void {
  const kept = new VersionedCache<string, Buffer>(KEPT_TOTAL_BYTES)
  /** The file's bytes, from memory when this version of it was read before; null for a large file. */
  async function keptBytes(file: string, stats: Stats): Promise<Buffer | null> {
    if (stats.size > KEPT_FILE_BYTES) return null
    const cached = kept.peek(file, stats.mtimeMs)
    if (cached && cached.length === stats.size) return cached
    const read = await readFile(file)
    kept.set(file, stats.mtimeMs, read, read.length)
    return read
  }
  web.route({
    method: ['GET', 'HEAD'],
    url: '*',
    handler: async (request, reply) => {
      const refuse = ({ status, body }: { status: number; body: string }) =>
        reply.code(status).type('text/plain; charset=utf-8').send(body)
      const requested = requestPath(pathOf(request))
      if (requested === null) return refuse(text(400, 'Bad Request'))
      const file = resolveClientFile(root, requested)
      if (file === null) return refuse(NOT_FOUND)
      let stats: Stats
      let bytes: Buffer | null
      try {
        stats = statSync(file)
        bytes = request.method === 'HEAD' ? null : await keptBytes(file, stats)
      } catch {
        return refuse(NOT_FOUND)
      }
      const immutable = file.includes(`${path.sep}_webapp${path.sep}`) && !file.includes(`${path.sep}builds${path.sep}`)
      reply.headers({
        'content-type': contentTypeOf(file),
        'content-length': bytes?.length ?? stats.size,
        'cache-control': immutable ? 'public, max-age=31536000, immutable' : 'no-cache',
        'x-content-type-options': 'nosniff',
      })
      if (request.method === 'HEAD') return reply.send()
      return reply.send(bytes ?? createReadStream(file))
    },
  })
  web.setNotFoundHandler(async (request, reply) =>
    reply.code(405).header('allow', 'GET, HEAD').type('text/plain; charset=utf-8').send('Method Not Allowed'),
  )
}
