// The catalogue's and the game pages' calls. Public reads go out as plain GETs without the
// session's token (they need no pre-flight either); the rest carry the common headers.
import { request } from '@/core/api/http'
import { commonHeaders } from '@/core/api/headers'
import { apiRoots, gameEndpoints, serviceEndpoints, type GameGroup } from '@/core/api/endpoints'
import type { AchievementStats, CollectionItem, GameHeaderRecord, GameRecord, GameUserData, SearchHit } from '../model/types'

const PUBLIC_HEADERS = { Accept: 'application/json' }

function publicGet<T>(url: string, signal?: AbortSignal): Promise<T> {
  return request<T>({ url, headers: PUBLIC_HEADERS, signal })
}

function listOf<T>(answer: unknown): T[] {
  return Array.isArray(answer) ? (answer as T[]) : []
}

export const collectionPath = (group: GameGroup) => serviceEndpoints.gameGroup(group)

export async function fetchCollection(group: GameGroup): Promise<CollectionItem[]> {
  return listOf<CollectionItem>(await publicGet(apiRoots.server() + collectionPath(group)))
}

export async function searchCatalogue(query: string): Promise<CollectionItem[]> {
  return listOf<CollectionItem>(await publicGet(apiRoots.server() + serviceEndpoints.gameGroupSearch(query)))
}

/** The navigation bar's search over games and achievements; with the token when signed in. */
export async function searchEverything(query: string, signal: AbortSignal): Promise<SearchHit[]> {
  const answer = await request<{ results?: unknown }>({
    url: apiRoots.game() + gameEndpoints.search,
    headers: commonHeaders(),
    query: { query },
    signal,
  })
  return answer !== null && typeof answer === 'object' ? listOf<SearchHit>(answer.results) : []
}

export function fetchPublicGame(id: string | number): Promise<GameRecord> {
  return publicGet<GameRecord>(apiRoots.game() + gameEndpoints.publicGame(id))
}

export function fetchAchievementStats(id: string | number): Promise<AchievementStats> {
  return publicGet<AchievementStats>(apiRoots.game() + gameEndpoints.publicAchievementStats(id))
}

export function fetchGameHeader(id: string | number): Promise<GameHeaderRecord> {
  return request<GameHeaderRecord>({ url: apiRoots.game() + gameEndpoints.publicGameHeader(id), headers: commonHeaders() })
}

/** Only for a signed-in user: the caller checks for a token first. */
export function fetchGameUserData(id: string | number): Promise<GameUserData & { error?: unknown }> {
  return request({ url: apiRoots.game() + gameEndpoints.userGame(id), headers: commonHeaders() })
}
