// The game editor's calls to the admin root.
import { useAdminApi } from '@/core/api'
import type { CombinedAchievement, PlatformGroup } from '../games/types'

export interface Outcome {
  success?: boolean
  error?: string
}

/** The text to show for a failed call: the body's `error`, else the service's `detail`. */
export function failureText(error: unknown, fallback: string): string {
  const body = (error as { data?: { error?: unknown; detail?: unknown } | null } | null)?.data
  if (typeof body?.error === 'string' && body.error) return body.error
  if (typeof body?.detail === 'string' && body.detail) return body.detail
  return fallback
}

/** Posts an operation that answers `success`; true only for `success` equal to true. */
export async function operate(path: string, body: unknown, method: 'POST' | 'PATCH' = 'POST') {
  const result = await useAdminApi<Outcome>(path, method, body)
  const answer = result.data.value
  return { ok: !result.error.value && answer?.success === true, answer, error: result.error.value }
}

export async function loadAchievements(gameId: number) {
  // One after the other, as staff expect both views of the same moment.
  const perPlatform = await useAdminApi<PlatformGroup[]>('game-achievements/', 'POST', { game_id: gameId })
  const combined = await useAdminApi<CombinedAchievement[]>('game-combined-achievements/', 'POST', { game_id: gameId })
  return {
    groups: Array.isArray(perPlatform.data.value) ? perPlatform.data.value : [],
    combined: Array.isArray(combined.data.value) ? combined.data.value : [],
    error: perPlatform.error.value ?? combined.error.value,
  }
}
