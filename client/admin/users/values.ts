// The small rules of the players' and moderation pages: initials for a missing avatar, badge
// colours of friendship and payment states, the short names of achievement flags, chat titles
// and the message pager.
import { fullDate, fullDateTimeSeconds } from '@/core/format'

export type Severity = 'success' | 'warn' | 'danger' | 'secondary' | 'info'

/** The first letter of the nickname in upper case, "?" without one. */
export function initialOf(nickname: unknown): string {
  const text = typeof nickname === 'string' ? nickname.trim() : ''
  return text ? text[0].toUpperCase() : '?'
}

/** An absent text reads "—". */
export function orDash(value: unknown): string {
  if (value === null || value === undefined) return '—'
  const text = String(value)
  return text.trim() === '' ? '—' : text
}

/** A moment to the second, "—" when absent or unreadable. */
export function dateTimeSeconds(value: unknown): string {
  return fullDateTimeSeconds(value) || '—'
}

/** DD.MM.YYYY; "—" for an absent or unreadable date. */
export function dateOrDash(value: unknown): string {
  return fullDate(value) || '—'
}

const FRIENDSHIP_SEVERITY: Record<string, Severity> = { PENDING: 'warn', ACCEPTED: 'success', REJECTED: 'secondary', BLOCKED: 'danger' }

/** The badge colour of a friendship state; a state the page does not know is muted. */
export function friendshipSeverity(status: unknown): Severity {
  return FRIENDSHIP_SEVERITY[String(status)] ?? 'secondary'
}

/** A confirmed payment is a success, anything else a warning. */
export function paymentSeverity(status: unknown): Severity {
  return status === 'confirmed' ? 'success' : 'warn'
}

/** Short names of the achievement flags the list shows, in the order shown. */
export const FLAG_SHORT_NAMES: readonly (readonly [flag: string, short: string])[] = [
  ['missable', 'miss'],
  ['story', 'story'],
  ['collectable', 'coll'],
  ['buggy', 'bug'],
  ['online', 'online'],
  ['multiplayer', 'mp'],
  ['grind', 'grind'],
  ['time_limited', 'time'],
  ['unobtainable', 'unobt'],
  ['time_consuming', 'long'],
  ['difficult', 'hard'],
  ['finish_story', 'finish'],
]

export interface FlagSummary {
  /** "confirmed" or "unconfirmed"; null when the service has no labelling state for it. */
  state: 'confirmed' | 'unconfirmed' | null
  /** The set flags' short names joined by " · ", "—" when none is set, "no info" without flags. */
  text: string
}

export function flagSummary(flags: Record<string, unknown> | null | undefined): FlagSummary {
  if (!flags) return { state: null, text: 'no info' }
  const set = FLAG_SHORT_NAMES.filter(([flag]) => flags[flag] === true).map(([, short]) => short)
  return { state: flags.confirmed === true ? 'confirmed' : 'unconfirmed', text: set.length > 0 ? set.join(' · ') : '—' }
}

export interface ThreadRef {
  id: number | string
  thread_type?: string
  name?: string | null
}

/** How a thread is named in the list: a group by its name, else by number; a direct chat by number. */
export function threadLabel(thread: ThreadRef): string {
  if (thread.thread_type === 'GROUP') return thread.name?.trim() ? thread.name : `Группа #${thread.id}`
  return `Личная #${thread.id}`
}

export interface PagerState {
  /** Whether the pager is shown at all: only when there is more than one page. */
  shown: boolean
  text: string
  canBack: boolean
  canForward: boolean
  backOffset: number
  forwardOffset: number
}

/** The message pager of one chat: "{first} – {last} из {total}" with the offsets of both buttons. */
export function pagerState(offset: number, pageSize: number, total: number): PagerState {
  const last = Math.min(offset + pageSize, total)
  return {
    shown: total > pageSize,
    text: `${offset + 1} – ${last} из ${total}`,
    canBack: offset > 0,
    canForward: offset + pageSize < total,
    backOffset: Math.max(0, offset - pageSize),
    forwardOffset: offset + pageSize,
  }
}
