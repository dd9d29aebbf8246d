// A stand-in for the outside game database: an id bound to a catalogue game answers that game's
// facts; any other id answers a made-up game of its own, except every thirteenth, which is
// missing, so that both outcomes of a check can be tried.
import type { Database } from 'better-sqlite3'
import { Rng } from '../db/seed/rng.js'
import * as W from '../db/seed/words.js'
import { coverPath } from '../game/media-paths.js'
import { gameWithIgdbId } from './games.js'

export interface IgdbGame {
  image_path: string
  game_name: string
  onlinecoopmax: number
  onlinecoop: boolean
}

export type IgdbLookup = { success: true; data: IgdbGame } | { success: false; error: string }

const MAX_IGDB_ID = 999_999_999

export function lookUpIgdb(db: Database, typed: string | number, gameId: number): IgdbLookup {
  const text = String(typed).trim()
  if (!/^\d{1,9}$/.test(text) || Number(text) === 0 || Number(text) > MAX_IGDB_ID) {
    return { success: false, error: 'IGDB ID — это целое число больше нуля.' }
  }
  const igdbId = Number(text)
  const known = gameWithIgdbId(db, igdbId)
  if (known) {
    const row = db.prepare('SELECT cooperative, max_players FROM games WHERE id = ?').get(known.id) as { cooperative: number; max_players: number }
    return {
      success: true,
      data: { image_path: coverPath(known.id), game_name: known.title, onlinecoopmax: row.max_players, onlinecoop: row.cooperative === 1 },
    }
  }
  if (igdbId % 13 === 0) return { success: false, error: `В IGDB нет игры с ID ${igdbId}.` }
  const rng = new Rng(igdbId, 'igdb')
  const cooperative = rng.chance(0.4)
  return {
    success: true,
    data: {
      image_path: coverPath(gameId),
      game_name: `${rng.pick(W.TITLE_ADJECTIVES)} ${rng.pick(W.TITLE_NOUNS)}`,
      onlinecoopmax: cooperative ? rng.int(2, 8) : 1,
      onlinecoop: cooperative,
    },
  }
}
