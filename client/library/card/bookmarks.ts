// The bookmarks along the top of a library card. A bigger achievement hides the smaller ones it
// implies: a perfect game needs no "all achievements" mark, and either needs no "finished" mark.
import type { LibraryEntry } from '../types'

export type BookmarkKind = 'pinned' | 'finished' | 'platinum' | 'perfect'

export interface Bookmark {
  kind: BookmarkKind
  title: string
  icon: string
  /** Distance from the card's left edge, in pixels. */
  left: number
}

const BOOKMARKS: Record<BookmarkKind, { title: string; icon: string }> = {
  pinned: { title: 'Закреплено', icon: 'fa-solid fa-thumbtack' },
  finished: { title: 'Игра завершена', icon: 'fa-solid fa-flag-checkered' },
  platinum: { title: 'Получены все достижения', icon: 'fa-solid fa-trophy' },
  perfect: { title: 'Совершенная игра', icon: 'fa-solid fa-crown' },
}

export function cardBookmarks(entry: LibraryEntry, pinned: boolean): Bookmark[] {
  const configs = entry.game_configs ?? {}
  const perfect = entry.perfect_status === true
  const platinum = configs.game_platinum === 'platinum_success' && !perfect
  const finished = configs.game_finish === 'finish_success' && !platinum && !perfect
  const kinds: BookmarkKind[] = []
  if (pinned) kinds.push('pinned')
  if (finished) kinds.push('finished')
  if (platinum) kinds.push('platinum')
  if (perfect) kinds.push('perfect')
  return kinds.map((kind, n) => ({ kind, ...BOOKMARKS[kind], left: 8 + 24 * n }))
}
