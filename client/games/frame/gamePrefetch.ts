// A game's public record asked for as soon as the navigation to one of its pages starts: every
// section waits for it before it shows anything, and without this the call only left once the
// section's code had loaded and mounted.
import type { RouteLocationNormalized } from 'vue-router'
import { arrivingId, earlyAnswer } from '@/core/async/early'
import { routePaths } from '@/core/router/routePaths'
import { fetchPublicGame } from '../api/gameApi'
import type { GameRecord } from '../model/types'

const early = earlyAnswer<GameRecord>()

export function prefetchGame(to: RouteLocationNormalized, from: RouteLocationNormalized, ask: (id: string) => Promise<GameRecord> = fetchPublicGame) {
  const id = arrivingId(to, from)
  if (id) early.start(id, () => ask(id))
}

/** The record asked for early for this game, once; null when there is none to use. */
export function takePrefetchedGame(id: string): Promise<GameRecord> | null {
  return early.take(id)
}

/** The early work for every game page, by route name, whichever area the page belongs to. */
export const gamePagePrefetch: Record<string, typeof prefetchGame> = Object.fromEntries(
  routePaths.filter((r) => r.path.startsWith('/games/:id')).map((r) => [r.name, prefetchGame]),
)
