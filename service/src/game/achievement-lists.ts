// The public part of a game's achievement lists, serialised once and kept while the game's list
// version stays the same. A long game has thousands of achievements: reading and serialising them
// for every request held the event loop for 40-55 ms, and every other caller (the client's own
// scripts among them) waited that long. A request now adds only what is its own: the caller's
// unlocks and the discussion's counts. The parts are kept as UTF-8 bytes, so that an answer is
// joined from them in one copy instead of being built as text and encoded again for every caller.
import type { Database, Statement } from 'better-sqlite3'
import type { CommentSummary } from '../achievements/repository.js'
import { setFlags } from '../db/flags.js'
import { prepared } from '../db/statements.js'
import { VersionedCache } from '../versioned-cache.js'
import { achievementIconPath } from './media-paths.js'

interface AchievementRow {
  id: number
  platform_info_id: number
  title: string | null
  title_en: string | null
  description: string
  grp: string
  hidden: number
  rarity_ps: string | null
  rarity_xbox: number | null
  is_platform_unique: number
  flags: number
}

/** One store entry's achievements in list order. */
export interface EntryAchievements {
  ids: number[]
  /** Each achievement's public fields as a JSON object not yet closed, so the caller's own fields can follow. */
  open: Buffer[]
  uniqueCount: number
}

const NOT_ACHIEVED = Buffer.from(',"achieved":false,"achieved_time":null}')

/** What closes an achievement's public JSON: the caller's state and, where there is a discussion, its counts. */
export function achievementTail(achievedTime: string | undefined, summary: CommentSummary | undefined): Buffer {
  // Most achievements of a long list are neither earned nor discussed: one shared tail for them.
  if (achievedTime === undefined && !summary) return NOT_ACHIEVED
  const achieved = achievedTime === undefined ? '"achieved":false,"achieved_time":null' : `"achieved":true,"achieved_time":${JSON.stringify(achievedTime)}`
  // A summary goes only where there is a discussion (readers count a missing one as none).
  return Buffer.from(summary ? `,${achieved},"comment_summary":${JSON.stringify(summary)}}` : `,${achieved}}`)
}

function openJson(a: AchievementRow): Buffer {
  const json = JSON.stringify({
    id: a.id,
    title: a.title,
    title_en: a.title_en,
    description: a.description,
    icon: achievementIconPath(a.id),
    group: a.grp,
    hidden: a.hidden === 1,
    rarity_ps: a.rarity_ps,
    rarity_xbox: a.rarity_xbox,
    is_platform_unique: a.is_platform_unique === 1,
    // Only the flags that are set: the long lists stay half the size.
    achievement_details: setFlags(a.flags),
  })
  return Buffer.from(json.slice(0, -1))
}

export class AchievementListParts {
  private readonly cache: VersionedCache<number, Map<number, EntryAchievements>>
  private readonly versionOf: Statement
  private readonly rowsOf: Statement

  constructor(
    db: Database,
    /** Bytes of JSON kept at most; the list just asked for always stays. */
    maxBytes = 32 * 1024 * 1024,
  ) {
    this.cache = new VersionedCache(maxBytes)
    this.versionOf = prepared(db, 'SELECT version FROM achievement_list_versions WHERE game_id = ?').pluck()
    this.rowsOf = prepared(
      db,
      `SELECT a.* FROM achievements a JOIN game_platform_infos i ON i.id = a.platform_info_id
       WHERE i.game_id = ? ORDER BY a.platform_info_id, a.id`,
    )
  }

  /** The game's achievements by store entry (an entry without any is absent). */
  of(gameId: number): Map<number, EntryAchievements> {
    const version = (this.versionOf.get(gameId) as number | undefined) ?? 0
    return this.cache.get(gameId, version, () => this.build(gameId))
  }

  private build(gameId: number): { value: Map<number, EntryAchievements>; size: number } {
    const entries = new Map<number, EntryAchievements>()
    let bytes = 0
    for (const row of this.rowsOf.all(gameId) as AchievementRow[]) {
      let entry = entries.get(row.platform_info_id)
      if (!entry) entries.set(row.platform_info_id, (entry = { ids: [], open: [], uniqueCount: 0 }))
      const json = openJson(row)
      entry.ids.push(row.id)
      entry.open.push(json)
      if (row.is_platform_unique === 1) entry.uniqueCount++
      bytes += json.length
    }
    return { value: entries, size: bytes }
  }
}
