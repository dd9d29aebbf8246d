// Conversations: the list, one thread, a new thread and a thread's messages page by page.
// Someone else's thread reads as missing.
import type { RoutePlugin } from '../app.js'
import { iso } from '../db/time.js'
import { id, object, optionalText } from '../http/schemas.js'
import { chatError, chatHubOf, TEXT } from './hub.js'
import { messageRecord, threadRecord } from './records.js'

const THREAD = ':id(^\\d{1,15}$)'
export const PAGE_LIMIT_MAX = 100
const MAX_GROUP_MEMBERS = 50

const TEXTS = {
  directOne: 'Для личной беседы нужен ровно один собеседник.',
  groupTwo: 'Для группы нужно минимум два участника.',
  groupName: 'Укажите название группы.',
  unknownUser: 'Пользователь не найден.',
  notSelf: 'Нельзя начать беседу с самим собой.',
  blockedMember: 'Нельзя добавить в группу пользователя, с которым у вас блокировка.',
} as const

const schemas = {
  thread: { params: object({ id }, ['id']) },
  messages: {
    params: object({ id }, ['id']),
    querystring: object({ limit: { type: 'integer', minimum: 1 }, offset: { type: 'integer', minimum: 0 } }),
  },
  create: {
    body: object(
      {
        thread_type: { type: 'string', enum: ['DIRECT', 'GROUP'] },
        name: optionalText(100),
        participant_ids: { type: 'array', items: id, maxItems: MAX_GROUP_MEMBERS },
      },
      ['thread_type'],
    ),
  },
}

interface NewThread {
  thread_type: 'DIRECT' | 'GROUP'
  name?: string | null
  participant_ids?: number[]
}

export const threadRoutes: RoutePlugin = async (api, { app }) => {
  const hub = chatHubOf(app)
  const chat = hub.repo

  const ownThread = (me: number, threadId: number) => {
    const t = chat.thread(me, threadId)
    if (!t) throw chatError(404, TEXT.threadNotFound)
    return t
  }

  api.get('/api/chat/threads/', async (request) => {
    const me = request.user!.id
    const person = chat.people()
    const records = chat.threads(me).map((t) => threadRecord(chat, t, me, person))
    // The newest conversation first.
    records.sort((a, b) => (b.last_message_at ?? b.updated_at).localeCompare(a.last_message_at ?? a.updated_at) || b.id - a.id)
    return records
  })

  api.get<{ Params: { id: number } }>(`/api/chat/threads/${THREAD}/`, { schema: schemas.thread }, async (request) => {
    const me = request.user!.id
    return threadRecord(chat, ownThread(me, request.params.id), me, chat.people())
  })

  api.get<{ Params: { id: number }; Querystring: { limit?: number; offset?: number } }>(
    `/api/chat/threads/${THREAD}/messages/`,
    { schema: schemas.messages },
    async (request) => {
      const me = request.user!.id
      const t = ownThread(me, request.params.id)
      const limit = Math.min(request.query.limit ?? 50, PAGE_LIMIT_MAX)
      const offset = Math.min(request.query.offset ?? 0, Number.MAX_SAFE_INTEGER)
      const rows = chat.messages(t.id, me, limit, offset)
      const media = chat.mediaOf(rows.map((m) => m.id))
      const marks = chat.readMarksOf(t.id)
      const person = chat.people()
      return rows.map((m) => messageRecord(m, person, media.get(m.id) ?? [], marks, me))
    },
  )

  api.post<{ Body: NewThread }>('/api/chat/threads/create/', { schema: schemas.create }, async (request, reply) => {
    const me = request.user!.id
    const { thread_type: type } = request.body
    const others = [...new Set(request.body.participant_ids ?? [])].filter((p) => p !== me)
    if ((request.body.participant_ids ?? []).includes(me) && others.length === 0) throw chatError(400, TEXTS.notSelf)
    for (const p of others) if (!chat.userExists(p)) throw chatError(400, TEXTS.unknownUser)
    const name = (request.body.name ?? '').trim()
    let threadId: number
    if (type === 'DIRECT') {
      if (others.length !== 1) throw chatError(400, TEXTS.directOne)
      // One direct thread per pair: asking again answers the one that exists.
      const existing = chat.directThread(me, others[0])
      threadId = existing ?? chat.createThread('DIRECT', '', [me, others[0]], iso(app.config.now()))
      if (existing === undefined) reply.code(201)
    } else {
      if (others.length < 2) throw chatError(400, TEXTS.groupTwo)
      if (name === '') throw chatError(400, TEXTS.groupName)
      // Nobody is put into a group by someone they blocked or who blocked them.
      if (others.some((p) => chat.blocked(me, p))) throw chatError(400, TEXTS.blockedMember)
      threadId = chat.createThread('GROUP', name, [me, ...others], iso(app.config.now()))
      reply.code(201)
    }
    return threadRecord(chat, ownThread(me, threadId), me, chat.people())
  })
}
