import { PLATFORMS, type PlatformName } from '@/core/platforms'
import type { LibraryUser } from '../types'

const linked = (id: unknown) => typeof id === 'string' ? id.trim() !== '' : id !== null && id !== undefined

/** The platforms whose accounts the user linked (the record's `{id}_id` fields), in the table's order. */
export function linkedPlatforms(user: LibraryUser | null | undefined): PlatformName[] {
  if (!user) return []
  return PLATFORMS.filter((p) => linked((user as Record<string, unknown>)[`${p.id}_id`])).map((p) => p.name)
}
