// Fills an empty database with the demo data of one seed number. Same number, same content;
// only time stamps follow the moment of seeding, so the demo always looks recent.
import type { Database } from 'better-sqlite3'
import { seedOperations } from '../../admin/ops-seed.js'
import { seedAdmin } from '../../admin/seed.js'
import { seedAdminUsers } from '../../admin/users-seed.js'
import { seedGamers } from '../../gamers/seed.js'
import { seedCatalogue } from './catalogue.js'
import { seedPeople } from './people.js'
import { seedProgress } from './progress.js'
import { seedWaits } from './waits.js'

export const DEFAULT_GAME_COUNT = 12_000

export interface SeedOptions {
  seed: number
  nowMs: number
  gameCount?: number
}

export function seedDatabase(db: Database, opts: SeedOptions): void {
  const catalogue = seedCatalogue(db, opts.seed, opts.nowMs, opts.gameCount ?? DEFAULT_GAME_COUNT)
  const people = seedPeople(db, opts.seed, opts.nowMs, catalogue)
  seedWaits(db, opts.seed, opts.nowMs, people.userIds)
  seedProgress(db, opts.seed, opts.nowMs)
  seedAdmin(db, opts.seed)
  seedAdminUsers(db, opts.seed, opts.nowMs)
  seedGamers(db, opts.seed, opts.nowMs)
  seedOperations(db, opts.seed, opts.nowMs)
}
