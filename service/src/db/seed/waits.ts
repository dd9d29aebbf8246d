// Demo wait lists of the sister projects: some demo users and some anonymous visitors, so the
// landing page shows counts and the admin lists have both kinds of entry.
import type { Database } from 'better-sqlite3'
import { ECOSYSTEM_PROJECT_SLUGS } from '../projects.js'
import { DAY_MS, iso } from '../time.js'
import { Rng } from './rng.js'

/** Hex digits for a cookie id shaped like the ones the service hands out. */
function anonymousId(rng: Rng): string {
  const hex = (n: number) => Array.from({ length: n }, () => Math.floor(rng.next() * 16).toString(16)).join('')
  return `${hex(8)}-${hex(4)}-4${hex(3)}-${'89ab'[Math.floor(rng.next() * 4)]}${hex(3)}-${hex(12)}`
}

export function seedWaits(db: Database, seed: number, nowMs: number, userIds: ReadonlyMap<string, number>): void {
  const rng = new Rng(seed, 'waits')
  const insert = db.prepare('INSERT INTO ecosystem_waits (project_slug, user_id, cookie_id, created_at) VALUES (?, ?, ?, ?)')
  const users = [...userIds.entries()].filter(([nickname]) => nickname !== 'player').map(([, id]) => id)
  const anonymous = Array.from({ length: 12 }, () => anonymousId(rng))
  ECOSYSTEM_PROJECT_SLUGS.forEach((slug, i) => {
    // The last project stays without waiters, so an empty list is seen too.
    if (i === ECOSYSTEM_PROJECT_SLUGS.length - 1) return
    const at = () => iso(nowMs - Math.floor(rng.next() * 60 * DAY_MS))
    for (const userId of users) if (rng.chance(0.3)) insert.run(slug, userId, null, at())
    for (const cookieId of anonymous) if (rng.chance(0.4)) insert.run(slug, null, cookieId, at())
  })
}
