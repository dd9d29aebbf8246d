// Opening the direct conversation with a player: the existing one when there is one, else a new
// one. A creation refused because the thread appeared meanwhile still ends in that thread.
import { chatApiRequest, chatEndpoints } from '@/core/api'
import { currentRouter } from '@/core/router/current'
import { sameId, type Fields } from './records'

export const THREAD_TEXTS = {
  noUser: 'Не удалось определить пользователя для диалога.',
  cannotCreate: 'Не удалось создать беседу.',
  cannotOpen: 'Не удалось открыть диалог. Попробуйте позже.',
} as const

export interface OpenThreadOptions {
  /** The text when there is no user id (the gamer page has its own). */
  noUserText?: string
  /** The signed-in player's own id: opening a conversation with oneself leads to the list instead. */
  ownUserId?: unknown
  /** Where to go; the app's router by default. */
  go?: (path: string) => unknown
}

export interface OpenThreadResult {
  success: boolean
  /** The alert text for the player when it failed. */
  error?: string
}

const go = (path: string) => currentRouter()?.push(path)

function asUserId(value: unknown): unknown {
  if (typeof value === 'number') return value
  if (typeof value === 'string' && value.trim() !== '' && Number.isFinite(Number(value))) return Number(value)
  return value
}

function withUser(threads: unknown, userId: unknown): Fields | undefined {
  if (!Array.isArray(threads)) return undefined
  return (threads as Fields[]).find((t) => {
    if (t?.thread_type !== 'DIRECT') return false
    const ids = Array.isArray(t.participants) ? t.participants : []
    const info = Array.isArray(t.participants_info) ? (t.participants_info as Fields[]) : []
    return ids.some((id) => sameId(id, userId)) || info.some((p) => sameId(p?.id, userId))
  })
}

async function findDirectThread(userId: unknown): Promise<Fields | undefined> {
  try {
    const answer = await chatApiRequest<unknown>(chatEndpoints.threads)
    if (!answer.ok) {
      console.error('Не удалось получить список бесед:', answer)
      return undefined
    }
    return withUser(answer.data, userId)
  } catch (error) {
    console.error('Ошибка при загрузке бесед:', error)
    return undefined
  }
}

export async function openDirectThread(rawId: unknown, options: OpenThreadOptions = {}): Promise<OpenThreadResult> {
  const navigate = options.go ?? go
  const userId = asUserId(rawId)
  if (userId === null || userId === undefined || userId === '') return { success: false, error: options.noUserText ?? THREAD_TEXTS.noUser }
  if (options.ownUserId !== undefined && sameId(options.ownUserId, userId)) {
    await navigate('/user/messages')
    return { success: true }
  }
  try {
    let thread = await findDirectThread(userId)
    if (!thread) {
      const created = await chatApiRequest<Fields>(chatEndpoints.createThread, 'POST', {
        thread_type: 'DIRECT',
        participant_ids: [userId],
      })
      if (created.ok) thread = created.data
      else {
        thread = await findDirectThread(userId)
        if (!thread) {
          const reason = created.data?.error
          throw new Error(typeof reason === 'string' && reason !== '' ? reason : THREAD_TEXTS.cannotCreate)
        }
      }
    }
    const threadId = thread?.id
    if (threadId === null || threadId === undefined || threadId === '') return { success: false, error: THREAD_TEXTS.cannotOpen }
    await navigate(`/user/messages/${encodeURIComponent(String(threadId))}`)
    return { success: true }
  } catch (error) {
    console.error('Ошибка открытия сообщений:', error)
    const message = error instanceof Error && error.message ? error.message : THREAD_TEXTS.cannotOpen
    return { success: false, error: message }
  }
}
