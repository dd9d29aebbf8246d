// Gameplay flags of an achievement, stored as a bit mask in achievements.flags (bit i = entry i).
export const ACHIEVEMENT_FLAGS = [
  'story',
  'missable',
  'collectable',
  'buggy',
  'online',
  'multiplayer',
  'grind',
  'time_limited',
  'difficulty_depends',
  'time_consuming',
  'unmissable',
  'unobtainable',
  'finish_story',
  'next_playthrough',
  'difficult',
] as const

export type AchievementFlag = (typeof ACHIEVEMENT_FLAGS)[number]

export function flagBit(flag: AchievementFlag): number {
  return 1 << ACHIEVEMENT_FLAGS.indexOf(flag)
}

export function flagsToDetails(mask: number): Record<AchievementFlag, boolean> {
  const details = {} as Record<AchievementFlag, boolean>
  ACHIEVEMENT_FLAGS.forEach((flag, i) => (details[flag] = (mask & (1 << i)) !== 0))
  return details
}

/** Only the flags an achievement has: long lists read an absent flag as unset, and stay half the size. */
export function setFlags(mask: number): Partial<Record<AchievementFlag, true>> {
  const details: Partial<Record<AchievementFlag, true>> = {}
  ACHIEVEMENT_FLAGS.forEach((flag, i) => {
    if (mask & (1 << i)) details[flag] = true
  })
  return details
}
