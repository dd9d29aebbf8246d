export const DAY_MS = 86_400_000

export function iso(ms: number): string {
  return new Date(ms).toISOString()
}

/** YYYY-MM-DD of a moment, in UTC. */
export function isoDate(ms: number): string {
  return iso(ms).slice(0, 10)
}
