// Which platform and store entry the list shows: the route's slug, else the one chosen earlier in
// this browser session, else the one already shown, else where the player last unlocked something,
// else the first.
import type { PlatformGroup, Variant } from './types'

/** "PlayStation" → "playstation"; runs of other characters become "-"; nothing left is "default". */
export function platformSlug(title: string | null | undefined): string {
  const slug = (title ?? '').toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-+|-+$/g, '')
  return slug || 'default'
}

export function preferredVariant(group: PlatformGroup): Variant | null {
  const variants = group.game_platform_infos ?? []
  return variants.find((v) => v.is_user_owned) ?? variants[0] ?? null
}

export const lastPlatformKey = (gameId: number | string) => `last-platform-${gameId}`

export interface Choice {
  group: PlatformGroup
  variant: Variant | null
}

export interface ChoiceInput {
  groups: readonly PlatformGroup[]
  /** The route's slug (its first segment), if any. */
  slug?: string | null
  /** The platform id kept in session storage, or its reader (called only when the slug decides nothing). */
  stored?: string | number | null | (() => string | number | null)
  /** The platform shown before this choice. */
  current?: number | null
}

function newestUnlock(groups: readonly PlatformGroup[]): Choice | null {
  let best: Choice | null = null
  let bestTime = -Infinity
  for (const group of groups)
    for (const variant of group.game_platform_infos ?? [])
      for (const a of variant.achievements ?? []) {
        if (!a.achieved || !a.achieved_time) continue
        const t = Date.parse(a.achieved_time)
        if (!Number.isNaN(t) && t > bestTime) {
          bestTime = t
          best = { group, variant }
        }
      }
  return best
}

export function choosePlatform({ groups, slug, stored, current }: ChoiceInput): Choice | null {
  if (groups.length === 0) return null
  const pick = (group: PlatformGroup | undefined): Choice | null => (group ? { group, variant: preferredVariant(group) } : null)
  const wanted = slug?.split('/')[0]?.toLowerCase()
  if (wanted) {
    const bySlug = groups.find((g) => platformSlug(g.platform_title) === wanted)
    if (bySlug) return pick(bySlug)
  }
  const kept = typeof stored === 'function' ? stored() : stored
  if (kept !== null && kept !== undefined && kept !== '') {
    const byStored = groups.find((g) => String(g.platform_id) === String(kept))
    if (byStored) return pick(byStored)
  }
  if (current !== null && current !== undefined) {
    const byCurrent = groups.find((g) => g.platform_id === current)
    if (byCurrent) return pick(byCurrent)
  }
  return newestUnlock(groups) ?? pick(groups[0])
}
