// The test notification form: its starting values, when it may send, and how the audience
// preview and the send result read.

export const RECIPIENT_LIMIT = 200

export type Audience = 'me' | 'specific' | 'all'

export interface TestForm {
  type_code: string
  title: string
  body: string
  channels: string[]
  audience: Audience
  user_query: string
  confirm_all_users: boolean
}

export function initialForm(): TestForm {
  return {
    type_code: 'friend_request_new',
    title: 'Тест уведомления',
    body: 'Это тестовая нотификация из админки.',
    channels: ['in_app'],
    audience: 'me',
    user_query: '',
    confirm_all_users: false,
  }
}

export interface AudiencePreview {
  count: number
  preview: { id: number; nickname?: string | null }[]
}

export function canSend(form: TestForm, preview: AudiencePreview | null, sending: boolean): boolean {
  if (sending || !form.type_code || form.title.trim() === '' || form.channels.length === 0) return false
  if (form.audience === 'specific' && form.user_query.trim() === '') return false
  if (form.audience === 'all' && !form.confirm_all_users) return false
  // The service checks the limit on every send; the form only holds back what it has already seen.
  return !(preview && preview.count > RECIPIENT_LIMIT)
}

/** The channel list with `code` ticked or unticked, in the order the codes were ticked. */
export function withChannel(channels: readonly string[], code: string, on: boolean): string[] {
  const rest = channels.filter((c) => c !== code)
  return on ? [...rest, code] : rest
}

/** "Первые: …" of a preview, and how many more it did not list. */
export function previewNames(preview: AudiencePreview): { names: string; more: number } {
  return {
    names: preview.preview.map((u) => u.nickname || `#${u.id}`).join(', '),
    more: Math.max(preview.count - preview.preview.length, 0),
  }
}

export interface Delivery {
  channel: string
  status: string
  last_error?: string | null
}

export function deliveryText(d: Delivery): string {
  return `${d.channel}: ${d.status}${d.last_error ? ` (${d.last_error})` : ''}`
}

/** The text after "Ошибка:": the service's `error`, else the failure's message. */
export function sendFailureText(error: unknown): string {
  if (error !== null && typeof error === 'object') {
    const body = (error as { data?: unknown }).data
    const reason = body !== null && typeof body === 'object' ? (body as { error?: unknown }).error : undefined
    if (typeof reason === 'string' && reason.trim() !== '') return reason
    const message = (error as { message?: unknown }).message
    if (typeof message === 'string' && message.trim() !== '') return message
  }
  return 'Не удалось отправить'
}
