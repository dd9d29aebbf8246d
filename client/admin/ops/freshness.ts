// How fresh a scheduled job's last log is, from the hours since it was written.
import { hoursSince } from '@/core/format'

export type Freshness = 'fresh' | 'stale' | 'old' | 'unknown'

export function freshness(lastModified: unknown, now: Date = new Date()): Freshness {
  const hours = hoursSince(lastModified, now)
  if (hours === null) return 'unknown'
  if (hours < 26) return 'fresh'
  return hours < 72 ? 'stale' : 'old'
}
