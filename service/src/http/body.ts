// Reads a request body with a size limit and parses it as JSON; an empty body reads as undefined.
import type { IncomingMessage } from 'node:http'
import { HttpError, TEXT } from './errors.js'

export const MAX_BODY_BYTES = 1024 * 1024

export async function readRawBody(req: IncomingMessage, limit = MAX_BODY_BYTES): Promise<Buffer> {
  const chunks: Buffer[] = []
  let size = 0
  for await (const chunk of req) {
    size += (chunk as Buffer).length
    if (size > limit) throw new HttpError(413, TEXT.tooLarge)
    chunks.push(chunk as Buffer)
  }
  return Buffer.concat(chunks)
}

export function parseJson(raw: Buffer): unknown {
  const text = raw.toString('utf8')
  if (text.trim() === '') return undefined
  try {
    return JSON.parse(text)
  } catch {
    throw new HttpError(400, TEXT.badJson)
  }
}

/** Form posts of the sign-in page (application/x-www-form-urlencoded). */
export function parseForm(raw: Buffer): URLSearchParams {
  return new URLSearchParams(raw.toString('utf8'))
}
