import type { GameConfigs, LibraryEntry } from '../types'

let nextId = 1

/** A library entry that passes the default filters, with the given changes. */
export function entry(changes: Partial<LibraryEntry> & { configs?: GameConfigs } = {}): LibraryEntry {
  const id = nextId++
  const { configs, ...rest } = changes
  return {
    id,
    game_id: 1000 + id,
    title: `Игра ${id}`,
    image: `/media/covers/${1000 + id}.svg`,
    current_status: 'Играю',
    total_hours: 5,
    latest_played: '2024-05-01',
    latest_platform: 'Steam',
    is_recent: false,
    perfect_status: false,
    platform_info: [{ title: 'Steam' }],
    game_configs: {
      game_favorite: false,
      game_hidden: false,
      want_to_play: false,
      game_finish: 'finish_not_set',
      game_platinum: 'platinum_not_set',
      rating: 'rating_not_set',
      ...configs,
    },
    ...rest,
  }
}

/** `count` entries launched one day apart, the newest first. */
export function library(count: number): LibraryEntry[] {
  return Array.from({ length: count }, (_, i) =>
    entry({ latest_played: new Date(Date.UTC(2024, 0, 1) - i * 86_400_000).toISOString().slice(0, 10) }),
  )
}
