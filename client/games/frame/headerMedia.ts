// What the game header shows behind its content: a video, a picture, or neither.
import { buildImageUrl } from '@/core/configs'
import type { GameHeaderRecord, GameRecord } from '../model/types'

export interface HeaderVideo {
  src: string
  name?: string
  source?: string
  thumbnail?: string
}

function firstPath(...candidates: unknown[]): string | undefined {
  return candidates.find((c): c is string => typeof c === 'string' && c !== '')
}

/** The background picture's address, or '' for none. */
export function headerBackground(game: GameRecord, header: GameHeaderRecord | null): string {
  const path = firstPath(game.big_image, header?.hero_image?.full, header?.hero_image?.thumbnail)
  return path ? (buildImageUrl(path, '') ?? '') : ''
}

export function headerVideo(header: GameHeaderRecord | null): HeaderVideo | null {
  const hero = header?.hero_video
  if (typeof hero === 'string') {
    const src = buildImageUrl(hero, null)
    return src ? { src } : null
  }
  if (hero === null || typeof hero !== 'object') return null
  const src = buildImageUrl(firstPath(hero.video, hero.url), null)
  if (!src) return null
  return { src, name: hero.name, source: hero.source, thumbnail: hero.thumbnail }
}

export function videoPoster(video: HeaderVideo, game: GameRecord, header: GameHeaderRecord | null): string | undefined {
  const path = firstPath(video.thumbnail, game.big_image, header?.hero_image?.full, header?.hero_image?.thumbnail, game.image)
  return buildImageUrl(path, null) ?? undefined
}
