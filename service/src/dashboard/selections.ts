// The four quick-action lists of the start page, chosen from the user's own library.
import { DAY_MS } from '../db/time.js'

export interface DashboardEntry {
  current_status: string
  latest_played: string
  game_configs: { game_favorite: boolean; game_hidden: boolean; game_finish: string; rating: string }
}

/** Entries longer than this without a launch count as left alone. */
export const UNTOUCHED_MS = 14 * DAY_MS
const RECENT_LIMIT = 16
const LIST_LIMIT = 24
// Only games still marked as in progress are worth asking about; the others already carry a verdict.
const STILL_OPEN = new Set(['Играю', 'Пылится'])

const visible = (e: DashboardEntry) => !e.game_configs.game_hidden
const playedAt = (e: DashboardEntry) => (e.latest_played ? Date.parse(e.latest_played) : Number.NaN)

/** Each list from a library sorted with the most recently played first. */
export const selections = {
  recent: <T extends DashboardEntry>(all: T[]) => all.filter((e) => visible(e) && Number.isFinite(playedAt(e))).slice(0, RECENT_LIMIT),
  pinned: <T extends DashboardEntry>(all: T[]) => all.filter((e) => visible(e) && e.game_configs.game_favorite),
  toRate: <T extends DashboardEntry>(all: T[]) =>
    all.filter((e) => visible(e) && e.game_configs.game_finish !== '' && e.game_configs.rating === '').slice(0, LIST_LIMIT),
  untouched: <T extends DashboardEntry>(all: T[], nowMs: number) =>
    all.filter((e) => visible(e) && STILL_OPEN.has(e.current_status) && nowMs - playedAt(e) > UNTOUCHED_MS).slice(0, LIST_LIMIT),
}
