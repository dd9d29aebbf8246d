// The achievement side of the editor: duplicates across platform groups, the fifteen flags with
// their labels, and the form that edits one achievement.
import type { AchievementDetails, CombinedAchievement, FlagSet, PlatformAchievement, PlatformGroup } from './types'

/** Record ids whose global achievement number another record (another id) shares, in any group. */
export function duplicateIds(groups: readonly PlatformGroup[]): Set<number> {
  const idsByNumber = new Map<number, Set<number>>()
  for (const group of groups) {
    for (const a of group.achievements) {
      let ids = idsByNumber.get(a.achievement)
      if (!ids) idsByNumber.set(a.achievement, (ids = new Set()))
      ids.add(a.id)
    }
  }
  const duplicates = new Set<number>()
  for (const ids of idsByNumber.values()) if (ids.size > 1) for (const id of ids) duplicates.add(id)
  return duplicates
}

/** The flags as the editor spells them (one differs from the public records), with their labels. */
export const ACHIEVEMENT_FLAGS = [
  ['buggy', 'Глючный'],
  ['collectable', 'Собирательный'],
  ['difficult', 'Сложный'],
  ['difficuly_depends', 'Зависит от сложности'],
  ['finish_story', 'Финишировал'],
  ['grind', 'Гринд'],
  ['missable', 'Пропускаемый'],
  ['multiplayer', 'Мультиплэер'],
  ['next_playthrough', 'След прохождение'],
  ['online', 'Онлайн'],
  ['story', 'Сюжетный'],
  ['time_consuming', 'Долгий'],
  ['time_limited', 'На время'],
  ['unmissable', 'Непропускаемый'],
  ['unobtainable', 'Недосигаемый'],
] as const

export type AchievementFlagName = (typeof ACHIEVEMENT_FLAGS)[number][0]

/** Labels of the flags set on an achievement. */
export function flagLabels(flags: FlagSet | undefined): string[] {
  return ACHIEVEMENT_FLAGS.filter(([name]) => flags?.[name] === true).map(([, label]) => label)
}

const TEXT_FIELDS = ['title', 'title_en', 'description', 'rarity_ps', 'rarity_xbox', 'group', 'progress_max'] as const

/** Which of the service's ids an edit names: a platform's record, or the achievement across platforms. */
export type AchievementKind = 'platform' | 'combined'

export interface AchievementForm {
  id: number
  kind: AchievementKind
  texts: Record<(typeof TEXT_FIELDS)[number], string>
  flags: Record<AchievementFlagName, boolean>
}

function formFrom(id: number, kind: AchievementKind, details: AchievementDetails): AchievementForm {
  const texts = Object.fromEntries(TEXT_FIELDS.map((f) => [f, details[f] === null || details[f] === undefined ? '' : String(details[f])]))
  const set = details.gameplay_achieves_info?.[0]
  const flags = Object.fromEntries(ACHIEVEMENT_FLAGS.map(([name]) => [name, set?.[name] === true]))
  return { id, kind, texts: texts as AchievementForm['texts'], flags: flags as AchievementForm['flags'] }
}

export const platformForm = (a: PlatformAchievement) => formFrom(a.id, 'platform', a.achievement_details)
export const combinedForm = (a: CombinedAchievement) => formFrom(a.id, 'combined', a)

/**
 * The body of "edit-achieve/": every flag as a boolean, each text only when not empty (so an
 * emptied field keeps the stored value), and the kind of id beside the id.
 */
export function editBody(form: AchievementForm): Record<string, unknown> {
  const body: Record<string, unknown> = { achievement_id: form.id, achievement_kind: form.kind }
  for (const [name] of ACHIEVEMENT_FLAGS) body[name] = form.flags[name] === true
  for (const field of TEXT_FIELDS) {
    const value = form.texts[field].trim()
    if (value === '') continue
    body[field] = field === 'progress_max' && /^\d+$/.test(value) ? Number(value) : value
  }
  return body
}
