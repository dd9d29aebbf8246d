// A game's achievements as staff check them: per store entry, and combined across platforms,
// with the gameplay flags under the names the editor uses.
import type { Database } from 'better-sqlite3'
import { ACHIEVEMENT_FLAGS, type AchievementFlag } from '../db/flags.js'
import { prepared } from '../db/statements.js'
import { achievementIconPath } from '../game/media-paths.js'

/** The editor's flag names; one differs in spelling from the public records' name. */
export const EDITOR_FLAGS = ACHIEVEMENT_FLAGS.map((f) => (f === 'difficulty_depends' ? 'difficuly_depends' : f))
export type EditorFlag = (typeof EDITOR_FLAGS)[number]

function editorFlags(mask: number): Record<string, boolean> {
  const flags: Record<string, boolean> = {}
  EDITOR_FLAGS.forEach((name, i) => (flags[name] = (mask & (1 << i)) !== 0))
  return flags
}

export function maskOf(flags: Record<string, boolean | undefined>): number {
  let mask = 0
  EDITOR_FLAGS.forEach((name, i) => {
    if (flags[name] === true) mask |= 1 << i
  })
  return mask
}

interface RecordRow {
  id: number
  platform_info_id: number
  platform_title: string
  game_id_on_platform: string
  title: string | null
  title_en: string | null
  description: string
  grp: string
  rarity_ps: string | null
  rarity_xbox: number | string | null
  flags: number
  combined_id: number | null
  progress_max: number | null
}

/**
 * Joins a game's records of one achievement across its store entries: records that agree in
 * group, description and titles are one achievement. Done once per game, so that a later edit
 * of one record's title does not split it from the others.
 */
function ensureLinks(db: Database, gameId: number): void {
  const linked = prepared(db, 'SELECT EXISTS (SELECT 1 FROM achievement_links WHERE game_id = ?)').pluck().get(gameId)
  if (linked === 1) return
  prepared(
    db,
    `INSERT OR IGNORE INTO achievement_links (achievement_id, game_id, combined_id)
     SELECT a.id, i.game_id, MIN(a.id) OVER (PARTITION BY a.grp, a.description, ifnull(a.title, ''), ifnull(a.title_en, ''))
     FROM achievements a JOIN game_platform_infos i ON i.id = a.platform_info_id WHERE i.game_id = ?`,
  ).run(gameId)
}

function recordsOf(db: Database, gameId: number): RecordRow[] {
  ensureLinks(db, gameId)
  return prepared(
    db,
    `SELECT a.id, a.platform_info_id, p.title AS platform_title, i.game_id_on_platform, a.title, a.title_en, a.description,
       a.grp, a.rarity_ps, a.rarity_xbox, a.flags, l.combined_id, l.progress_max
     FROM game_platform_infos i JOIN platforms p ON p.id = i.platform_id
     JOIN achievements a ON a.platform_info_id = i.id LEFT JOIN achievement_links l ON l.achievement_id = a.id
     WHERE i.game_id = ? ORDER BY i.id, a.id`,
  ).all(gameId) as RecordRow[]
}

function details(row: RecordRow) {
  return {
    icon: achievementIconPath(row.id),
    title: row.title,
    title_en: row.title_en,
    description: row.description,
    rarity_ps: row.rarity_ps,
    rarity_xbox: row.rarity_xbox,
    group: row.grp,
    progress_max: row.progress_max,
    gameplay_achieves_info: [editorFlags(row.flags)],
  }
}

export function platformAchievements(db: Database, gameId: number) {
  const groups = new Map<number, { platform_title: string; platform_info_id: number; achievements: unknown[] }>()
  for (const row of recordsOf(db, gameId)) {
    let group = groups.get(row.platform_info_id)
    if (!group) {
      group = { platform_title: row.platform_title, platform_info_id: row.platform_info_id, achievements: [] }
      groups.set(row.platform_info_id, group)
    }
    group.achievements.push({ id: row.id, achievement: row.combined_id ?? row.id, achievement_details: details(row) })
  }
  return [...groups.values()]
}

export function combinedAchievements(db: Database, gameId: number) {
  const combined = new Map<number, { record: ReturnType<typeof details> & { id: number }; rows: RecordRow[] }>()
  for (const row of recordsOf(db, gameId)) {
    const id = row.combined_id ?? row.id
    let entry = combined.get(id)
    if (!entry) combined.set(id, (entry = { record: { id, ...details(row) }, rows: [] }))
    entry.rows.push(row)
  }
  return [...combined.values()].map(({ record, rows }) => ({
    ...record,
    rarity_ps: rows.find((r) => r.rarity_ps !== null)?.rarity_ps ?? null,
    rarity_xbox: rows.find((r) => r.rarity_xbox !== null)?.rarity_xbox ?? null,
    game_platform_achievements: rows.map((r) => ({ platform_title: r.platform_title, game_id_on_platform: r.game_id_on_platform })),
  }))
}

/** Which id an edit names: one platform's record, or the achievement combined across platforms. */
export type AchievementKind = 'platform' | 'combined'

export interface AchievementEdit {
  flags: number
  title?: string
  title_en?: string
  description?: string
  rarity_ps?: string
  rarity_xbox?: string
  group?: string
  progress_max?: number
}

/** The record ids an edit applies to, with each record's platform; empty when the id is unknown. */
function targets(db: Database, kind: AchievementKind, achievementId: number): { id: number; platform: string }[] {
  const sql =
    kind === 'platform'
      ? `SELECT a.id, p.title AS platform FROM achievements a JOIN game_platform_infos i ON i.id = a.platform_info_id
         JOIN platforms p ON p.id = i.platform_id WHERE a.id = ?`
      : `SELECT a.id, p.title AS platform FROM achievement_links l JOIN achievements a ON a.id = l.achievement_id
         JOIN game_platform_infos i ON i.id = a.platform_info_id JOIN platforms p ON p.id = i.platform_id
         WHERE l.combined_id = ?`
  return prepared(db, sql).all(achievementId) as { id: number; platform: string }[]
}

/**
 * Applies an edit; answers how many records changed (0: no such achievement). A combined edit
 * reaches every platform's record, the PlayStation and Xbox rarities only their own platform's.
 */
export function editAchievement(db: Database, kind: AchievementKind, achievementId: number, edit: AchievementEdit): number {
  const records = targets(db, kind, achievementId)
  const rarityXbox = edit.rarity_xbox === undefined ? undefined : /^\d{1,9}$/.test(edit.rarity_xbox) ? Number(edit.rarity_xbox) : edit.rarity_xbox
  const update = prepared(
    db,
    `UPDATE achievements SET flags = ?, title = coalesce(?, title), title_en = coalesce(?, title_en),
       description = coalesce(?, description), grp = coalesce(?, grp), rarity_ps = coalesce(?, rarity_ps),
       rarity_xbox = coalesce(?, rarity_xbox) WHERE id = ?`,
  )
  const progress = prepared(db, 'UPDATE achievement_links SET progress_max = ? WHERE achievement_id = ?')
  db.transaction(() => {
    for (const record of records) {
      const ps = kind === 'platform' || record.platform === 'PlayStation' ? edit.rarity_ps : undefined
      const xbox = kind === 'platform' || record.platform === 'Xbox' ? rarityXbox : undefined
      update.run(edit.flags, edit.title ?? null, edit.title_en ?? null, edit.description ?? null, edit.group ?? null, ps ?? null, xbox ?? null, record.id)
      if (edit.progress_max !== undefined) progress.run(edit.progress_max, record.id)
    }
  })()
  return records.length
}

export type { AchievementFlag }
