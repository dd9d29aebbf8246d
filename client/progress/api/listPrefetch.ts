// The achievement list asked for as soon as the navigation to it starts, so that the answer is on
// its way while the page's code loads. The page takes it over once, while it is fresh and still
// belongs to the session it was asked in; otherwise it asks again.
import type { RouteLocationNormalized } from 'vue-router'
import { sessionCheck } from '@/core/stores/auth'
import type { PlatformGroup } from '../list/types'
import { achievementApi } from './achievementApi'

const FRESH_MS = 10_000

interface Early {
  gameId: string
  at: number
  sameSession: () => boolean
  answer: Promise<PlatformGroup[]>
}

let early: Early | null = null

export function prefetchList(gameId: string, api: Pick<typeof achievementApi, 'list'> = achievementApi, now = Date.now()) {
  const answer = api.list(gameId)
  // A failure is the page's to show once it takes the answer over.
  answer.catch(() => undefined)
  early = { gameId, at: now, sameSession: sessionCheck(), answer }
}

/** The answer asked for early for this game, once; null when there is none to use. */
export function takePrefetchedList(gameId: string, now = Date.now()): Promise<PlatformGroup[]> | null {
  const taken = early
  early = null
  if (!taken || taken.gameId !== gameId || now - taken.at > FRESH_MS || !taken.sameSession()) return null
  return taken.answer
}

/** For the router: a move between platforms of the same game's list needs no new list. */
export function prefetchOnArrival(to: RouteLocationNormalized, from: RouteLocationNormalized) {
  const id = typeof to.params.id === 'string' ? to.params.id : null
  if (!id || (from.name === to.name && from.params.id === id)) return
  // "view/{x}" is the page of one achievement, which the list page only forwards to.
  const slug = to.params.slug
  if ((Array.isArray(slug) ? slug[0] : slug) === 'view') return
  prefetchList(id)
}
