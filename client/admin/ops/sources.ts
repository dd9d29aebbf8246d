// The outside sources the nightly scrapes read, the columns each one's list shows, and the
// three-part bar of a source's results.

export const SOURCE_NAMES = {
  hltb: 'HowLongToBeat',
  stratege: 'Stratege',
  psnprofiles: 'PSNProfiles',
  trueachievements: 'TrueAchievements',
} as const

export type SourceName = keyof typeof SOURCE_NAMES

export function isKnownSource(value: unknown): value is SourceName {
  return typeof value === 'string' && Object.hasOwn(SOURCE_NAMES, value)
}

/** The display name of a source, else its raw name. */
export function sourceTitle(name: string): string {
  return isKnownSource(name) ? SOURCE_NAMES[name] : name
}

export interface SourceColumn {
  field: string
  header: string
  /** The value is an address, shown as a link "link" when set. */
  link?: boolean
}

const PLAYTHROUGH: SourceColumn[] = [
  { field: 'modified_title', header: 'Title' },
  { field: 'platform', header: 'Платформа' },
  { field: 'difficulty', header: 'Сложность' },
  { field: 'completion_hours', header: 'Часы' },
  { field: 'playthroughs', header: 'Плейтру' },
]

export const SOURCE_COLUMNS: Record<SourceName, SourceColumn[]> = {
  hltb: [
    { field: 'hltb_title', header: 'HLTB Title' },
    { field: 'gameplay_main', header: 'Main' },
    { field: 'gameplay_main_extra', header: 'Main+Extra' },
    { field: 'gameplay_completionist', header: 'Completionist' },
  ],
  stratege: [...PLAYTHROUGH, { field: 'used_link', header: 'Link', link: true }],
  psnprofiles: [...PLAYTHROUGH, { field: 'guide_link', header: 'Guide', link: true }],
  trueachievements: [{ field: 'modified_title', header: 'Title' }],
}

export type SourceState = 'passed' | 'error' | 'pending'

export function rowState(row: { passed?: unknown; error?: unknown }): SourceState {
  if (row.passed) return 'passed'
  return row.error ? 'error' : 'pending'
}

export interface BarSegment {
  kind: SourceState
  count: number
  /** Share of the bar's width, in percent. */
  width: number
  tooltip: string
}

/**
 * Three segments proportional to the counts. A count of 0 weighs 0.001, so that every segment
 * exists and an all-zero source shows three equal thin parts.
 */
export function qcSegments(passed: number, errors: number, pending: number, pendingTooltip?: string): BarSegment[] {
  const parts: [SourceState, number, string][] = [
    ['passed', passed, `passed: ${passed}`],
    ['error', errors, `errors: ${errors}`],
    ['pending', pending, pendingTooltip ?? `pending: ${pending}`],
  ]
  const weights = parts.map(([, n]) => (n > 0 ? n : 0.001))
  const total = weights.reduce((a, b) => a + b, 0)
  return parts.map(([kind, count, tooltip], i) => ({ kind, count, width: (weights[i] / total) * 100, tooltip }))
}

/** The dashboard's pending part: what the total leaves after passed and failed, never below 0. */
export function qcPending(total: number, passed: number, errors: number): number {
  return Math.max(total - passed - errors, 0)
}

/** Share of `part` in `whole` as a whole percentage; an empty whole counts as 1. */
export function sharePercent(part: number, whole: number): number {
  return Math.round((100 * part) / Math.max(whole, 1))
}
