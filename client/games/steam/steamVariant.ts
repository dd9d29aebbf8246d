// The Steam app id of a game, from the platform variants of its public record.
import type { GameRecord } from '../model/types'

/** `game_id_on_platform` of the game's Steam variant when it is an app id; null otherwise. */
export function steamAppIdOf(game: GameRecord | null | undefined): string | null {
  const platforms = game?.platforms
  if (!Array.isArray(platforms)) return null
  for (const variant of platforms as unknown[]) {
    if (!variant || typeof variant !== 'object') continue
    const { platform, game_id_on_platform: id } = variant as { platform?: unknown; game_id_on_platform?: unknown }
    const text = typeof id === 'number' ? String(id) : id
    if (platform === 'Steam' && typeof text === 'string' && /^\d{1,10}$/.test(text)) return text
  }
  return null
}
