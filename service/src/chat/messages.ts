// Sending, read marks and picture uploads, plus the uploaded pictures themselves.
import { createReadStream } from 'node:fs'
import path from 'node:path'
import multipart from '@fastify/multipart'
import type { FastifyReply, FastifyRequest } from 'fastify'
import type { RoutePlugin } from '../app.js'
import { iso } from '../db/time.js'
import { notFound } from '../http/errors.js'
import { id, object } from '../http/schemas.js'
import { chatError, chatHubOf, MAX_ATTACHMENTS, MAX_MESSAGE_LENGTH, TEXT } from './hub.js'
import { CHAT_MEDIA_PREFIX, mediaRecord, messageRecord } from './records.js'
import { chatMediaDir, FILE_NAME, GIF_UPLOAD, IMAGE_UPLOAD, sniffImageType, storeUpload, type UploadKind } from './uploads.js'

const MESSAGE = ':id(^\\d{1,15}$)'

const UPLOAD_TEXT = {
  noFile: 'Файл не передан.',
  noThread: 'Не указана беседа.',
  badForm: 'Ожидается форма с файлом (multipart/form-data).',
} as const

const schemas = {
  send: {
    body: object(
      {
        thread_id: id,
        content: { type: 'string', maxLength: MAX_MESSAGE_LENGTH },
        attachments: { type: 'array', items: id, maxItems: MAX_ATTACHMENTS },
      },
      ['thread_id'],
    ),
  },
  markRead: { params: object({ id }, ['id']) },
  file: { params: object({ name: { type: 'string', maxLength: 64 } }, ['name']) },
}

interface SendBody {
  thread_id: number
  content?: string
  attachments?: number[]
}

interface UploadForm {
  bytes: Buffer
  fileName: string
  threadId: number | null
}

/** Reads the one file and the thread field of an upload form, refusing a file over the limit. */
async function readUploadForm(request: FastifyRequest, kind: UploadKind): Promise<UploadForm> {
  if (!request.isMultipart()) throw chatError(415, UPLOAD_TEXT.badForm)
  let bytes: Buffer | null = null
  let fileName = ''
  let threadId: number | null = null
  const parts = request.parts({ limits: { fileSize: kind.maxBytes, files: 1, fields: 8, fieldSize: 256 } })
  for await (const part of parts) {
    if (part.type === 'file') {
      const data = await part.toBuffer()
      if (part.fieldname !== kind.field) continue
      if (part.file.truncated) throw chatError(413, kind.tooLarge)
      bytes = data
      fileName = part.filename.slice(0, 255)
    } else if (part.fieldname === 'thread_id' && typeof part.value === 'string' && /^\d{1,15}$/.test(part.value)) {
      threadId = Number(part.value)
    }
  }
  if (!bytes || bytes.length === 0) throw chatError(400, UPLOAD_TEXT.noFile)
  return { bytes, fileName, threadId }
}

export const messageRoutes: RoutePlugin = async (api, { app }) => {
  const hub = chatHubOf(app)
  const chat = hub.repo
  // Only the upload routes of this scope read forms; the limits are set per kind.
  await api.register(multipart, { throwFileSizeLimit: false })

  api.post<{ Body: SendBody }>('/api/chat/messages/send/', { schema: schemas.send }, async (request, reply) => {
    const me = request.user!.id
    const { message, media } = hub.send(me, {
      threadId: request.body.thread_id,
      content: request.body.content ?? '',
      attachmentIds: request.body.attachments ?? [],
    })
    reply.code(201)
    return messageRecord(message, chat.people(), media, chat.readMarksOf(message.thread_id), me)
  })

  api.post<{ Params: { id: number } }>(`/api/chat/messages/${MESSAGE}/mark-read/`, { schema: schemas.markRead }, async (request) => {
    hub.markRead(request.user!.id, request.params.id)
    return { success: true }
  })

  const upload = (kind: UploadKind) => async (request: FastifyRequest, reply: { code(n: number): unknown }) => {
    const me = request.user!.id
    const form = await readUploadForm(request, kind)
    if (form.threadId === null) throw chatError(400, UPLOAD_TEXT.noThread)
    if (!chat.thread(me, form.threadId)) throw chatError(404, TEXT.threadNotFound)
    const type = sniffImageType(form.bytes)
    if (!type || !kind.types.includes(type)) throw chatError(415, kind.wrongType)
    const fileName = storeUpload(app.config.dataDir, form.bytes, type)
    const media = chat.addMedia({
      owner_id: me,
      thread_id: form.threadId,
      media_type: kind.mediaType,
      original_name: form.fileName,
      mime_type: type,
      size: form.bytes.length,
      file_name: fileName,
      created_at: iso(app.config.now()),
    })
    reply.code(201)
    return { media: mediaRecord(media) }
  }
  api.post('/api/chat/messages/upload-image/', upload(IMAGE_UPLOAD))
  api.post('/api/chat/messages/upload-gif/', upload(GIF_UPLOAD))

  // The random name is the only key; a picture opened on its own may not run anything. The
  // social pages drop the leading "media/" of the path, so both addresses answer.
  const servePicture = async (request: FastifyRequest<{ Params: { name: string } }>, reply: FastifyReply) => {
    const name = request.params.name
    const row = FILE_NAME.test(name) ? chat.mediaFile(name) : undefined
    if (!row) throw notFound()
    return reply
      .headers({
        'cache-control': 'private, max-age=86400',
        'x-content-type-options': 'nosniff',
        'content-security-policy': "default-src 'none'",
      })
      .type(row.mime_type)
      .send(createReadStream(path.join(chatMediaDir(app.config.dataDir), name)))
  }
  for (const prefix of [CHAT_MEDIA_PREFIX, CHAT_MEDIA_PREFIX.replace(/^\/media/, '')]) {
    api.get<{ Params: { name: string } }>(`${prefix}:name`, { schema: schemas.file, config: { access: 'public' } }, servePicture)
  }
}
