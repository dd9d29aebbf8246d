import type { LibraryUser, PlatformName } from '../types'

export interface PlatformOption {
  label: string
  value: PlatformName
  icon: string
}

export const PLATFORM_OPTIONS: readonly PlatformOption[] = [
  { label: 'Steam', value: 'Steam', icon: 'fa-brands fa-steam' },
  { label: 'PS', value: 'PlayStation', icon: 'fa-brands fa-playstation' },
  { label: 'Xbox', value: 'Xbox', icon: 'fa-brands fa-xbox' },
]

const ICONS: Record<string, string> = Object.fromEntries(PLATFORM_OPTIONS.map((p) => [p.value, p.icon]))

export function platformIcon(platform: string | null | undefined): string {
  return (platform && ICONS[platform]) || 'fa-solid fa-gamepad'
}

const linked = (id: unknown) => typeof id === 'string' ? id.trim() !== '' : id !== null && id !== undefined

/** The platforms whose accounts the user linked, always in the order Steam, PlayStation, Xbox. */
export function linkedPlatforms(user: LibraryUser | null | undefined): PlatformName[] {
  if (!user) return []
  const out: PlatformName[] = []
  if (linked(user.steam_id)) out.push('Steam')
  if (linked(user.ps_id)) out.push('PlayStation')
  if (linked(user.xbox_id)) out.push('Xbox')
  return out
}
