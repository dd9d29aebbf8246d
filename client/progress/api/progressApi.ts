// The account calls of the progress and notes sections, and of the plans on the achievement list.
// They go through the account helper (so a refused token ends the session) and raise its error
// value, so each caller decides what the user sees.
import { accountEndpoints, useAccountApi, type HttpMethod } from '@/core/api'
import type { SavedFields } from '../model/details'
import type { UserAchievement } from '../model/counters'

async function accountCall<T>(path: string, method: HttpMethod, body?: unknown): Promise<T> {
  const answer = await useAccountApi<T>(path, method, body)
  if (answer.error.value) throw answer.error.value
  return answer.data.value as T
}

const listOf = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : [])

export interface HistoryItem {
  status?: number | null
  note_type?: string | null
  title?: string | null
  total_hours?: number | null
  last_played?: string | null
  timestamp?: string | null
}

export interface Note {
  id: number
  title?: string | null
  notes: string
  note_type: string
  timestamp?: string | null
  hours?: number | null
  status?: number | null
}

export interface NewNote {
  title: string
  notes: string
  note_type: string
  game: number
}

/** The plans the achievement list writes; the service keeps every other field as it was. */
export interface PlanFields {
  game_id: number
  game_platinum: string
  game_dlc: string
  game_not_platinum_reason: string
}

export const progressApi = {
  readDetails: (gameId: number) => accountCall<unknown>(accountEndpoints.gameDetails, 'POST', { game_id: gameId }),
  saveDetails: (fields: SavedFields | PlanFields) => accountCall<unknown>(accountEndpoints.gameDetails, 'POST', fields),
  history: async (gameId: number) => listOf<HistoryItem>(await accountCall(accountEndpoints.gameHistory, 'POST', { game_id: gameId })),
  userAchievements: async (gameId: number) =>
    listOf<UserAchievement>(await accountCall(accountEndpoints.gameAchievements, 'POST', { game_id: gameId })),
  notes: async (gameId: number) => listOf<Note>(await accountCall(accountEndpoints.allNotes, 'POST', { game_id: gameId })),
  addNote: (note: NewNote) => accountCall<unknown>(accountEndpoints.createNote, 'POST', note),
  deleteNote: (id: number) => accountCall<unknown>(accountEndpoints.deleteNote(id), 'DELETE'),
}

export type ProgressApi = typeof progressApi
