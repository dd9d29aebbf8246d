// A conversation's record and newest page asked for as soon as the navigation to it starts, so
// that the answers are on their way while the page's code loads. The page takes them over once,
// while they are fresh and still belong to the session they were asked in; otherwise it asks again.
import type { RouteLocationNormalized } from 'vue-router'
import { chatApiRequest, chatEndpoints, type ChatResult } from '@/core/api'
import { sessionCheck } from '@/core/stores/auth'
import type { ChatThread } from '../stores/chat'

export const FIRST_PAGE = 50
const FRESH_MS = 10_000

export type OpeningAnswers = [ChatResult<ChatThread>, ChatResult<unknown>]

/** The thread and its newest page, asked for together. */
export function askOpening(threadId: number | string, request: typeof chatApiRequest = chatApiRequest): Promise<OpeningAnswers> {
  return Promise.all([
    request<ChatThread>(chatEndpoints.thread(threadId)),
    request<unknown>(chatEndpoints.threadMessages(threadId, FIRST_PAGE, 0)),
  ])
}

let early: { threadId: string; at: number; sameSession: () => boolean; answers: Promise<OpeningAnswers> } | null = null

export function prefetchThread(threadId: string, request: typeof chatApiRequest = chatApiRequest, now = Date.now()) {
  early = { threadId, at: now, sameSession: sessionCheck(), answers: askOpening(threadId, request) }
}

/** The answers asked for early for this thread, once; null when there are none to use. */
export function takePrefetchedThread(threadId: number | string, now = Date.now()): Promise<OpeningAnswers> | null {
  const taken = early
  early = null
  if (!taken || taken.threadId !== String(threadId) || now - taken.at > FRESH_MS || !taken.sameSession()) return null
  return taken.answers
}

/** For the router: every thread the reader opens. */
export function prefetchOnArrival(to: RouteLocationNormalized, from: RouteLocationNormalized) {
  const id = typeof to.params.threadId === 'string' ? to.params.threadId.trim() : ''
  if (!/^\d+$/.test(id) || (from.name === to.name && from.params.threadId === to.params.threadId)) return
  prefetchThread(id)
}
