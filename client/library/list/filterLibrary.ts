// Which library entries the page shows. Runs over the whole library on every change of a filter,
// so the per-entry work is kept to lookups in sets.
import type { GameConfigs, LibraryEntry } from '../types'
import { ratingOf } from '../values/ratings'
import { STATUS_DUSTY, STATUS_PLAYING } from '../values/statuses'
import type { ProgressValue } from '../values/progress'

export interface LibraryFilter {
  search: string
  platforms: readonly string[]
  statuses: readonly string[]
  progress: readonly ProgressValue[]
  ratings: readonly string[]
  showHidden: boolean
}

const missing = (value: unknown) => value === undefined || value === null || value === ''

const PROGRESS_MATCHERS: Record<ProgressValue, (entry: LibraryEntry, c: GameConfigs) => boolean> = {
  // Only an explicit "not set": a game the user already plans to finish is no longer just a try.
  want_to_play: (_e, c) => c.want_to_play === true && c.game_finish === 'finish_not_set',
  finish_will: (_e, c) => c.game_finish === 'finish_will' || c.game_platinum === 'finish_will',
  finish_success: (_e, c) => c.game_finish === 'finish_success' || c.game_platinum === 'finish_success',
  finish_other: (_e, c) => missing(c.game_finish) || c.game_finish === 'finish_not_set' || c.game_finish === 'finish_not',
  platinum_will: (_e, c) => c.game_finish === 'platinum_will' || c.game_platinum === 'platinum_will',
  platinum_success: (_e, c) => c.game_finish === 'platinum_success' || c.game_platinum === 'platinum_success',
  perfect_game: (e) => e.perfect_status === true,
  platinum_other: (_e, c) =>
    missing(c.game_platinum) || c.game_platinum === 'platinum_not_set' || c.game_platinum === 'platinum_not',
}

const NO_CONFIGS: GameConfigs = {}

/**
 * A predicate for one filter state apart from the search, which it reads once (and not the search:
 * a list filtered by it is kept while the user types). `isHidden` answers whether the user hid a
 * game on this device.
 */
export function libraryFilter(
  filter: Omit<LibraryFilter, 'search'>,
  isHidden: (gameId: number) => boolean,
): (entry: LibraryEntry) => boolean {
  const platforms = new Set(filter.platforms)
  const statuses = new Set(filter.statuses)
  if (statuses.has(STATUS_PLAYING)) statuses.add(STATUS_DUSTY)
  const ratings = new Set(filter.ratings)
  const progress = filter.progress.map((value) => PROGRESS_MATCHERS[value]).filter(Boolean)
  const showHidden = filter.showHidden

  return (entry) => {
    if (!entry.platform_info?.some((p) => platforms.has(p?.title as string))) return false
    if (!statuses.has(entry.current_status as string)) return false
    if (!showHidden && isHidden(entry.game_id)) return false
    const configs = entry.game_configs ?? NO_CONFIGS
    if (!progress.some((matches) => matches(entry, configs))) return false
    return ratings.has(ratingOf(configs.rating))
  }
}

/** The entries whose title holds the search, in their order; all of them for an empty search. */
export function searchLibrary(entries: readonly LibraryEntry[], search: string): readonly LibraryEntry[] {
  const text = search.toLowerCase()
  if (text === '') return entries
  return entries.filter((entry) => lowerTitle(entry).includes(text))
}

// Lower-cased titles are cached per entry object: the same entries are searched on every keystroke.
const lowered = new WeakMap<LibraryEntry, string>()

/** Lower-cases the titles ahead of the first search, so that its keystroke does not wait for them. */
export function prepareSearch(entries: readonly LibraryEntry[]): void {
  for (const entry of entries) lowerTitle(entry)
}

function lowerTitle(entry: LibraryEntry): string {
  let title = lowered.get(entry)
  if (title === undefined) {
    title = typeof entry.title === 'string' ? entry.title.toLowerCase() : ''
    lowered.set(entry, title)
  }
  return title
}
