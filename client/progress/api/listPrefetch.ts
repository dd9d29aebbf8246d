// The achievement list asked for as soon as the navigation to it starts (see core/async/early).
import type { RouteLocationNormalized } from 'vue-router'
import { arrivingId, earlyAnswer } from '@/core/async/early'
import type { PlatformGroup } from '../list/types'
import { achievementApi } from './achievementApi'

const early = earlyAnswer<PlatformGroup[]>()

export function prefetchList(gameId: string, api: Pick<typeof achievementApi, 'list'> = achievementApi, now = Date.now()) {
  return early.start(gameId, () => api.list(gameId), now)
}

/** The answer asked for early for this game, once; null when there is none to use. */
export function takePrefetchedList(gameId: string, now = Date.now()): Promise<PlatformGroup[]> | null {
  return early.take(gameId, now)
}

/**
 * For the router: a move between platforms of the same game's list needs no new list. The list is
 * the page's first screen, so the page waits a moment for it (see the router).
 */
export function prefetchOnArrival(to: RouteLocationNormalized, from: RouteLocationNormalized) {
  const id = arrivingId(to, from)
  if (!id) return
  // "view/{x}" is the page of one achievement, which the list page only forwards to.
  const slug = to.params.slug
  if ((Array.isArray(slug) ? slug[0] : slug) === 'view') return
  return prefetchList(id)
}
