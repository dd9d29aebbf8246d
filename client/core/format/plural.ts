// Russian plural forms, chosen by the language's own rules rather than by hand-written endings.
import { formatNumber } from './numbers'
import { onFirstUse } from './onFirstUse'

/** The three forms of a noun: 1 час, 2 часа, 5 часов. */
export interface PluralForms {
  one: string
  few: string
  many: string
}

const rules = onFirstUse(() => new Intl.PluralRules('ru'))

/** The form of the noun that goes with n. Fractions take the "few" form (1,5 часа). */
export function pluralForm(n: number, forms: PluralForms): string {
  switch (rules().select(n)) {
    case 'one':
      return forms.one
    case 'few':
      return forms.few
    case 'other':
      return forms.few
    default:
      return forms.many
  }
}

/** The number, grouped, followed by the noun in its form: "21 час", "28 311 597 часов". */
export function countText(n: number, forms: PluralForms): string {
  return `${formatNumber(n)} ${pluralForm(n, forms)}`
}

// The nouns the interface counts with.
export const HOURS: PluralForms = { one: 'час', few: 'часа', many: 'часов' }
export const PLAYERS: PluralForms = { one: 'игрок', few: 'игрока', many: 'игроков' }
/** After "у": у 21 игрока, у 5 игроков. */
export const OF_PLAYERS: PluralForms = { one: 'игрока', few: 'игроков', many: 'игроков' }
export const RATINGS: PluralForms = { one: 'оценка', few: 'оценки', many: 'оценок' }
export const FRIEND_REQUESTS: PluralForms = { one: 'заявка', few: 'заявки', many: 'заявок' }
export const ACHIEVEMENTS: PluralForms = { one: 'достижение', few: 'достижения', many: 'достижений' }
export const COMMENTS: PluralForms = { one: 'комментарий', few: 'комментария', many: 'комментариев' }
