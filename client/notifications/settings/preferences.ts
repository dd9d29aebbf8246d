// Delivery preferences as the settings tab edits them: one reading of the service's records, the
// snapshot that tells whether anything changed, which switches may be moved, and the text of a
// refused save.

export const CHANNEL_KEYS = ['in_app', 'push_pwa', 'push_android', 'push_desktop', 'email', 'telegram'] as const
export type ChannelKey = (typeof CHANNEL_KEYS)[number]
export type DigestMode = 'instant' | 'daily' | 'weekly'

export const SWITCHES: readonly { key: ChannelKey; label: string }[] = [
  { key: 'in_app', label: 'Внутри Хаба' },
  { key: 'push_pwa', label: 'PWA' },
  { key: 'push_android', label: 'Android' },
  { key: 'push_desktop', label: 'ПК' },
  { key: 'email', label: 'Email' },
  { key: 'telegram', label: 'Telegram' },
]

/** Only these kinds may come as a digest. */
export const DIGEST_KINDS: ReadonlySet<string> = new Set(['marketing_news', 'game_reminders'])
export const DIGEST_CHOICES: readonly { value: DigestMode; label: string }[] = [
  { value: 'instant', label: 'Сразу' },
  { value: 'daily', label: 'Раз в день' },
  { value: 'weekly', label: 'Раз в неделю' },
]

export interface Preference extends Record<ChannelKey, boolean> {
  code: string
  title: string
  description: string
  category: string
  priority: string
  allow_user_disable: boolean
  digest_mode: DigestMode
}

/** Whether each channel reaches the user (the Hub itself always does). */
export type ConnectedChannels = Record<Exclude<ChannelKey, 'in_app'>, boolean>

const textOf = (value: unknown) => (typeof value === 'string' ? value : '')

export function normalisePreference(raw: unknown): Preference {
  const r = (raw ?? {}) as Record<string, unknown>
  const digest = r.digest_mode
  return {
    code: textOf(r.code),
    title: textOf(r.title),
    description: textOf(r.description),
    category: textOf(r.category),
    priority: textOf(r.priority),
    allow_user_disable: r.allow_user_disable !== false,
    in_app: r.in_app === true,
    push_pwa: r.push_pwa === true,
    push_android: r.push_android === true,
    push_desktop: r.push_desktop === true,
    email: r.email === true,
    telegram: r.telegram === true,
    digest_mode: digest === 'daily' || digest === 'weekly' ? digest : 'instant',
  }
}

export function normalisePreferences(raw: unknown): Preference[] {
  return Array.isArray(raw) ? raw.map(normalisePreference) : []
}

export type ReducedPreference = Pick<Preference, 'code' | ChannelKey | 'digest_mode'>

/** What a save sends: each kind's code, its six switches and its digest, in the order of the codes. */
export function reducePreferences(list: readonly Preference[]): ReducedPreference[] {
  return [...list]
    .sort((a, b) => (a.code < b.code ? -1 : a.code > b.code ? 1 : 0))
    .map((p) => ({
      code: p.code,
      in_app: p.in_app,
      push_pwa: p.push_pwa,
      push_android: p.push_android,
      push_desktop: p.push_desktop,
      email: p.email,
      telegram: p.telegram,
      digest_mode: p.digest_mode,
    }))
}

/** Two lists with the same snapshot count as unchanged. */
export function snapshotOf(list: readonly Preference[]): string {
  return JSON.stringify(reducePreferences(list))
}

/**
 * A switch may not move when the kind keeps its enabled channels on (it is on), or when its channel
 * does not reach the user (it is off: it could not be turned on, but one that is on can be turned off).
 */
export function isSwitchLocked(p: Preference, key: ChannelKey, connected: ConnectedChannels): boolean {
  if (!p.allow_user_disable && p[key]) return true
  if (key === 'in_app') return false
  return !connected[key] && !p[key]
}

const FIELD_NAMES: Record<string, string> = { in_app: 'Внутри Хаба', push: 'Push', email: 'Email', telegram: 'Telegram' }
export const SAVE_FAILED = 'Не удалось сохранить настройки уведомлений.'

/** The text of a refused save from the body's `errors` list, else the fixed one. */
export function saveErrorText(error: unknown): string {
  const data = error !== null && typeof error === 'object' ? (error as { data?: unknown }).data : null
  const errors = data !== null && typeof data === 'object' ? (data as { errors?: unknown }).errors : null
  if (!Array.isArray(errors) || errors.length === 0) return SAVE_FAILED
  return errors
    .map((raw) => {
      const e = (raw ?? {}) as Record<string, unknown>
      const field = typeof e.field === 'string' && e.field !== '' ? (FIELD_NAMES[e.field] ?? e.field) : 'тип'
      const code = typeof e.code === 'string' && e.code !== '' ? e.code : 'unknown'
      const detail = typeof e.detail === 'string' && e.detail !== '' ? e.detail : 'Ошибка обновления'
      return `${code}: ${field} — ${detail}`
    })
    .join(' | ')
}
