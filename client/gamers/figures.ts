// The gamer pages' figures: how long someone has been with us, platform levels, the header's tint,
// whether the visitor is looking at their own page, and the complaint's pre-filled text.
import { countOf, fixedNumber, pluralForm, toDate, type PluralForms } from '@/core/format'
import { sameId } from '@/social'

const YEARS: PluralForms = { one: 'год', few: 'года', many: 'лет' }
const MONTHS: PluralForms = { one: 'месяц', few: 'месяца', many: 'месяцев' }

/** Whole calendar months from the month of joining to the month of now. */
export function monthsSince(joined: unknown, now: Date = new Date()): number | null {
  const d = toDate(joined)
  if (!d) return null
  return Math.max(0, 12 * (now.getFullYear() - d.getFullYear()) + (now.getMonth() - d.getMonth()))
}

/** "11 месяцев", "1 год", "2 года и 1 месяц". */
export function durationText(months: number): string {
  if (months < 12) return `${months} ${pluralForm(months, MONTHS)}`
  const years = Math.floor(months / 12)
  const rest = months % 12
  const head = `${years} ${pluralForm(years, YEARS)}`
  return rest === 0 ? head : `${head} и ${rest} ${pluralForm(rest, MONTHS)}`
}

/** The public page's Xbox score: thousands with one decimal and "K" from 1000 on ("12,3K"). */
export function xboxScoreShort(value: unknown): string {
  const n = countOf(value)
  if (n < 1000) return String(n)
  return `${fixedNumber(Math.floor(n / 100) / 10)}K`
}

/** The own card's Xbox score, written out ("12345 G"). */
export function xboxScoreFull(value: unknown): string {
  return `${countOf(value)} G`
}

export type Tint = 'gold' | 'silver' | null

export function subscriptionTint(subscriptionId: unknown): Tint {
  const id = countOf(subscriptionId)
  if ([1, 2, 5, 6].includes(id)) return 'gold'
  if ([3, 4].includes(id)) return 'silver'
  return null
}

type Loose = Record<string, unknown> | null | undefined
const present = (v: unknown) => v !== null && v !== undefined && v !== ''
const firstPresent = (...values: unknown[]) => values.find(present) ?? null

/** The gamer's id: `id`, else the first of the other places a record may carry it. */
export function gamerId(record: Loose): unknown {
  if (!record) return null
  const user = record.user as Loose
  const profile = record.profile as Loose
  return firstPresent(
    record.id,
    record.user_id,
    record.profile_id,
    user?.id,
    user?.user_id,
    user?.profile_id,
    user?.pk,
    profile?.id,
    profile?.user_id,
  )
}

/** Whether the visitor is the gamer: by id when both are known, else by nickname in lower case. */
export function isOwnPage(record: Loose, routeNickname: string, me: Loose): boolean {
  if (!me) return false
  const theirs = gamerId(record)
  const mine = firstPresent(me.id, me.user_id)
  if (present(theirs) && present(mine)) return sameId(theirs, mine)
  const nickname = String(firstPresent(record?.nickname, (record?.user as Loose)?.nickname, routeNickname) ?? '')
  const myNickname = String(me.nickname ?? '')
  return nickname !== '' && nickname.toLowerCase() === myNickname.toLowerCase()
}

/** The support widget's complaint about a gamer. */
export function complaintPrefill(nickname: unknown, id: unknown) {
  const name = present(nickname) ? String(nickname) : 'пользователь'
  const idPart = present(id) ? ` (ID ${String(id)})` : ''
  return {
    category: 'complaint',
    subject: `Жалоба на пользователя: ${name}`,
    message: `Профиль: ${name}${idPart}\n\nПричина жалобы:\n`,
  }
}
