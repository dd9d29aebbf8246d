// How comments read: the author, the badge, the leading type, the useful comments of each type.
import type { Comment, CommentTypeVotes, CommentUser } from '../list/types'

export interface CommentTypeInfo {
  key: string
  label: string
  plural: string
  icon: string
}

export const COMMENT_TYPES: readonly CommentTypeInfo[] = [
  { key: 'advice', label: 'Совет', plural: 'Советы', icon: 'fa-solid fa-lightbulb' },
  { key: 'question', label: 'Вопрос', plural: 'Вопросы', icon: 'fa-solid fa-circle-question' },
  { key: 'useful_link', label: 'Ссылка', plural: 'Ссылки', icon: 'fa-solid fa-link' },
]
export const ALL_COMMENTS: CommentTypeInfo = { key: 'all', label: 'Комментарий', plural: 'Комментарии', icon: 'fa-solid fa-comments' }

export const commentTypeInfo = (key: string) => COMMENT_TYPES.find((t) => t.key === key) ?? (key === 'all' ? ALL_COMMENTS : undefined)

export const authorOf = (c: Comment): CommentUser => c.user ?? c.author ?? {}

export function authorName(user: CommentUser): string {
  return user.nickname?.trim() || user.username?.trim() || 'Аноним'
}

export interface AuthorBadge {
  icon: string
  tooltip: string
}

export function authorBadge(c: Comment): AuthorBadge | null {
  const s = c.author_status
  if (!s) return null
  if (s.perfect_status) return { icon: 'fa-solid fa-crown', tooltip: 'Этот игрок получил все достижения' }
  if (s.platinum_status === 'platinum_success') return { icon: 'fa-solid fa-trophy', tooltip: 'Этот игрок получил платину' }
  if (s.finish_status === 'finish_success') return { icon: 'fa-solid fa-certificate', tooltip: 'Этот игрок прошёл игру' }
  return null
}

/** " · {hours} ч." after the date when the author's hours in the game are known, rounded. */
export function hoursNote(hours: unknown): string {
  return typeof hours === 'number' && Number.isFinite(hours) && hours >= 0 ? ` · ${Math.round(hours)} ч.` : ''
}

export const netVotes = (t: CommentTypeVotes) => t.votes_count ?? (t.positive_votes ?? 0) - (t.negative_votes ?? 0)

/** Types by net votes, then positive votes; the first with support leads, else the first. */
export function leadingType(c: Comment): CommentTypeVotes | null {
  const types = [...(c.comment_types ?? [])].sort((a, b) => netVotes(b) - netVotes(a) || (b.positive_votes ?? 0) - (a.positive_votes ?? 0))
  return types.find((t) => (t.positive_votes ?? 0) > 0 || netVotes(t) > 0) ?? types[0] ?? null
}

export interface UsefulEntry {
  comment: Comment
  votes: CommentTypeVotes
}

/** Per type, the comments the community marked as such: net votes, then positive votes, then newest. */
export function usefulComments(comments: readonly Comment[]): Record<string, UsefulEntry[]> {
  const out: Record<string, UsefulEntry[]> = {}
  for (const type of COMMENT_TYPES) {
    const entries: UsefulEntry[] = []
    for (const comment of comments) {
      const votes = comment.comment_types?.find((t) => t.comment_type === type.key)
      if (votes && netVotes(votes) > 0) entries.push({ comment, votes })
    }
    entries.sort(
      (a, b) =>
        netVotes(b.votes) - netVotes(a.votes) ||
        (b.votes.positive_votes ?? 0) - (a.votes.positive_votes ?? 0) ||
        (Date.parse(b.comment.created_at ?? '') || 0) - (Date.parse(a.comment.created_at ?? '') || 0),
    )
    out[type.key] = entries
  }
  return out
}

/** The text cut to `max` characters, trimmed, with "…" when cut. */
export function excerpt(text: string | null | undefined, max = 220): string {
  const t = (text ?? '').trim()
  return t.length > max ? `${t.slice(0, max).trimEnd()}…` : t
}

export function complaintMessage(id: number, text: string | null | undefined): string {
  const quoted = text?.trim() ? `«${text.trim().slice(0, 200)}»` : '(текст недоступен)'
  return `Комментарий ID: ${id}\nТекст: ${quoted}\n\nПричина:\n`
}
