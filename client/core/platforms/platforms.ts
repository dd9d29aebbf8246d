// The gaming platforms the service gathers libraries from: one table for every page that names
// a platform, shows its icon or reads the user record's per-platform fields.

export type PlatformName = 'Steam' | 'PlayStation' | 'Xbox'

export interface Platform {
  /** The short key of the user record's fields: `steam_id`, `ps_level`, `xbox_img`, … */
  id: 'steam' | 'ps' | 'xbox'
  /** The name the service uses in library entries, achievements and header records. */
  name: PlatformName
  /** The label of filter options and chips. */
  label: string
  /** Font Awesome classes of the platform's brand icon. */
  icon: string
}

/** In the order the interface lists platforms. */
export const PLATFORMS: readonly Platform[] = [
  { id: 'steam', name: 'Steam', label: 'Steam', icon: 'fa-brands fa-steam' },
  { id: 'ps', name: 'PlayStation', label: 'PS', icon: 'fa-brands fa-playstation' },
  { id: 'xbox', name: 'Xbox', label: 'Xbox', icon: 'fa-brands fa-xbox' },
]

/** An icon for a platform the table does not know. */
export const UNKNOWN_PLATFORM_ICON = 'fa-solid fa-gamepad'

/** The platform of a service name ("Steam", "PlayStation", "Xbox"); null for any other text. */
export function platformByName(name: unknown): Platform | null {
  return PLATFORMS.find((p) => p.name === name) ?? null
}

/** The brand icon of a platform name, else `fallback` (the gamepad unless told otherwise). */
export function platformIcon<F extends string | null = string>(
  name: unknown,
  fallback: F = UNKNOWN_PLATFORM_ICON as F,
): string | F {
  return platformByName(name)?.icon ?? fallback
}
