// Pictures uploaded into a conversation: the type is read from the file's first bytes (never
// from the name or the declared type), the size is checked against the kind's limit, and the file
// is written under the data folder by a random name.
import { randomBytes } from 'node:crypto'
import { mkdirSync, writeFileSync } from 'node:fs'
import path from 'node:path'

export const MiB = 1024 * 1024

export interface UploadKind {
  field: string
  mediaType: 'IMAGE' | 'GIF'
  maxBytes: number
  /** Accepted file types. */
  types: readonly string[]
  tooLarge: string
  wrongType: string
}

export const IMAGE_UPLOAD: UploadKind = {
  field: 'image',
  mediaType: 'IMAGE',
  maxBytes: 5 * MiB,
  types: ['image/png', 'image/jpeg', 'image/gif', 'image/webp'],
  tooLarge: 'Файл слишком большой. Максимум 5 МБ',
  wrongType: 'Можно загрузить только изображение PNG, JPEG, GIF или WebP.',
}

export const GIF_UPLOAD: UploadKind = {
  field: 'gif',
  mediaType: 'GIF',
  maxBytes: 10 * MiB,
  types: ['image/gif'],
  tooLarge: 'Файл слишком большой. Максимум 10 МБ',
  wrongType: 'Можно загрузить только GIF.',
}

const EXTENSIONS: Record<string, string> = { 'image/png': 'png', 'image/jpeg': 'jpg', 'image/gif': 'gif', 'image/webp': 'webp' }

/** The picture type of a file by its signature, or null. */
export function sniffImageType(bytes: Buffer): string | null {
  const starts = (sig: number[], at = 0) => sig.every((b, i) => bytes[at + i] === b)
  if (starts([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return 'image/png'
  if (starts([0xff, 0xd8, 0xff])) return 'image/jpeg'
  if (bytes.subarray(0, 6).toString('latin1') === 'GIF87a' || bytes.subarray(0, 6).toString('latin1') === 'GIF89a') return 'image/gif'
  if (bytes.subarray(0, 4).toString('latin1') === 'RIFF' && bytes.subarray(8, 12).toString('latin1') === 'WEBP') return 'image/webp'
  return null
}

export function chatMediaDir(dataDir: string): string {
  return path.join(dataDir, 'uploads', 'chat')
}

/** Writes the file and answers its stored name. */
export function storeUpload(dataDir: string, bytes: Buffer, mimeType: string): string {
  const dir = chatMediaDir(dataDir)
  mkdirSync(dir, { recursive: true })
  const name = `${randomBytes(16).toString('hex')}.${EXTENSIONS[mimeType]}`
  writeFileSync(path.join(dir, name), bytes, { flag: 'wx' })
  return name
}

export const FILE_NAME = /^[0-9a-f]{32}\.(png|jpg|gif|webp)$/
