// Compressed answers. Small answers go out as they are; larger ones are compressed off the main
// thread by the encoding the caller prefers. Answers that many requests share (the catalogue
// collections, a user's library) are serialised and compressed once and kept as bytes.
import { promisify } from 'node:util'
import { brotliCompress, constants, gzip } from 'node:zlib'
import type { FastifyReply, FastifyRequest } from 'fastify'

const brotliAsync = promisify(brotliCompress)
const gzipAsync = promisify(gzip)

/** Below this many bytes compressing costs more than it saves on loopback. */
export const COMPRESS_MIN_BYTES = 1024

export type Encoding = 'br' | 'gzip' | 'identity'

/** Callers send one of a handful of Accept-Encoding values; each is read once. */
const seenAccepts = new Map<string, Encoding>()

export function preferredEncoding(acceptEncoding: string | undefined): Encoding {
  if (!acceptEncoding) return 'identity'
  let encoding = seenAccepts.get(acceptEncoding)
  if (encoding === undefined) {
    encoding = readAcceptEncoding(acceptEncoding)
    if (seenAccepts.size < 64) seenAccepts.set(acceptEncoding, encoding)
  }
  return encoding
}

function readAcceptEncoding(acceptEncoding: string): Encoding {
  const offered = new Map<string, number>()
  for (const part of acceptEncoding.toLowerCase().split(',')) {
    const [name, ...params] = part.trim().split(';')
    const q = params.map((p) => /^\s*q=([\d.]+)\s*$/.exec(p)?.[1]).find((v) => v !== undefined)
    offered.set(name.trim(), q === undefined ? 1 : Number(q))
  }
  if ((offered.get('br') ?? 0) > 0) return 'br'
  if ((offered.get('gzip') ?? 0) > 0) return 'gzip'
  return 'identity'
}

function compress(data: Buffer, encoding: Exclude<Encoding, 'identity'>, quality: number): Promise<Buffer> {
  return encoding === 'br'
    ? brotliAsync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: quality, [constants.BROTLI_PARAM_SIZE_HINT]: data.length } })
    : gzipAsync(data, { level: Math.min(9, quality + 1) })
}

/**
 * Compresses a finished answer in the onSend stage when the caller takes an encoding. Answers
 * that need nothing pass straight through, without waiting a turn of the event loop.
 */
export function compressAnswer(
  request: FastifyRequest,
  reply: FastifyReply,
  payload: unknown,
  done: (err: Error | null, payload?: unknown) => void,
): void {
  // A long text is encoded once, here, and both measured and compressed as those bytes; a text too
  // short to reach the limit even at three bytes a character is passed on without encoding it.
  const bytes = typeof payload === 'string' ? (payload.length * 3 < COMPRESS_MIN_BYTES ? null : Buffer.from(payload)) : Buffer.isBuffer(payload) ? payload : null
  if (!bytes || bytes.length < COMPRESS_MIN_BYTES || reply.hasHeader('content-encoding') || request.method === 'HEAD') return done(null, payload)
  reply.header('vary', withVary(reply.getHeader('vary'), 'Accept-Encoding'))
  const encoding = preferredEncoding(request.headers['accept-encoding'])
  if (encoding === 'identity') return done(null, bytes)
  reply.header('content-encoding', encoding)
  reply.removeHeader('content-length')
  compress(bytes, encoding, 4).then(
    (bytes) => done(null, bytes),
    (err: Error) => done(err),
  )
}

function withVary(current: unknown, name: string): string {
  const list = typeof current === 'string' && current ? current.split(/\s*,\s*/) : []
  return list.includes(name) ? list.join(', ') : [...list, name].join(', ')
}

/** A JSON answer serialised once, with its compressed forms made on first demand. */
export class SharedAnswer {
  readonly json: Buffer
  private readonly encoded = new Map<Exclude<Encoding, 'identity'>, Promise<Buffer>>()
  /** The compressed forms once made, so that later answers go out without waiting a turn. */
  private readonly ready = new Map<Encoding, Buffer>()

  constructor(value: unknown) {
    this.json = Buffer.from(JSON.stringify(value))
  }

  get size(): number {
    return this.json.length
  }

  bytes(encoding: Encoding): Promise<Buffer> {
    if (encoding === 'identity' || this.json.length < COMPRESS_MIN_BYTES) return Promise.resolve(this.json)
    let making = this.encoded.get(encoding)
    if (!making) {
      making = compress(this.json, encoding, 5)
      making.then((bytes) => this.ready.set(encoding, bytes)).catch(() => this.encoded.delete(encoding))
      this.encoded.set(encoding, making)
    }
    return making
  }

  /** Sends the answer in the caller's encoding; at once when that form is made already. */
  send(request: FastifyRequest, reply: FastifyReply): FastifyReply | Promise<FastifyReply> {
    const encoding = this.json.length < COMPRESS_MIN_BYTES ? 'identity' : preferredEncoding(request.headers['accept-encoding'])
    reply.type('application/json; charset=utf-8')
    if (this.json.length >= COMPRESS_MIN_BYTES) reply.header('vary', withVary(reply.getHeader('vary'), 'Accept-Encoding'))
    if (encoding !== 'identity') reply.header('content-encoding', encoding)
    const ready = encoding === 'identity' ? this.json : this.ready.get(encoding)
    return ready ? reply.send(ready) : this.bytes(encoding).then((bytes) => reply.send(bytes))
  }
}
