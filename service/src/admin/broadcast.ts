// Test notifications from staff: one notification of any kind through chosen channels to the
// sender, to named players or to every active player, past the players' own preferences. A send
// never reaches more than MAX_RECIPIENTS players, whatever the audience.
import type { App } from '../app.js'
import { prepared } from '../db/statements.js'
import { HttpError } from '../http/errors.js'
import { channelsOf, connectedChannels } from '../notifications/channels.js'
import { CHANNELS, KINDS, KIND_BY_CODE, type Channel } from '../notifications/kinds.js'
import { ACTIVE_SINCE_SQL, activeSince } from './overview.js'

export const MAX_RECIPIENTS = 200
const PREVIEW_SIZE = 10

// Kinds not sent yet: their sender does not exist, so a test of them would test nothing.
const INACTIVE_KINDS = new Set(['marketing_news'])

const CHANNEL_LABELS: Record<Channel, string> = {
  in_app: 'Внутри Хаба',
  push_pwa: 'PWA',
  push_android: 'Android',
  push_desktop: 'ПК',
  email: 'Email',
  telegram: 'Telegram',
}

export function testMeta() {
  return {
    types: KINDS.map((k) => ({ code: k.code, title: k.title, is_active: !INACTIVE_KINDS.has(k.code) })),
    channels: CHANNELS.map((code) => ({ code, label: CHANNEL_LABELS[code] })),
  }
}

export type Audience = 'me' | 'specific' | 'all'

interface Recipient {
  id: number
  nickname: string
}

/** The entries of a query ("1, 42, romeo143"): trimmed, without blanks and repeats. */
export function queryEntries(query: string): string[] {
  return [...new Set(query.split(',').map((e) => e.trim()).filter(Boolean))]
}

/** Recipients in id order; an entry that is a number is an id first, else a nickname. */
export function recipientsOf(app: App, callerId: number, audience: Audience, userQuery: string): Recipient[] {
  const db = app.db
  if (audience === 'me') return prepared(db, 'SELECT id, nickname FROM users WHERE id = ?').all(callerId) as Recipient[]
  if (audience === 'all') {
    const since = activeSince(app.config.now())
    return prepared(db, `SELECT id, nickname FROM users WHERE id IN (${ACTIVE_SINCE_SQL}) ORDER BY id`).all(since, since) as Recipient[]
  }
  const byId = prepared(db, 'SELECT id, nickname FROM users WHERE id = ?')
  const byNickname = prepared(db, 'SELECT id, nickname FROM users WHERE nickname = ?')
  const found = new Map<number, Recipient>()
  for (const entry of queryEntries(userQuery)) {
    const user = ((/^\d{1,15}$/.test(entry) ? byId.get(Number(entry)) : undefined) ?? byNickname.get(entry)) as Recipient | undefined
    if (user) found.set(user.id, user)
  }
  return [...found.values()].sort((a, b) => a.id - b.id)
}

export function audiencePreview(app: App, callerId: number, audience: Audience, userQuery: string) {
  const recipients = recipientsOf(app, callerId, audience, userQuery)
  return { count: recipients.length, preview: recipients.slice(0, PREVIEW_SIZE) }
}

export interface TestSend {
  type_code: string
  channels: Channel[]
  title: string
  body?: string
  audience: Audience
  user_query?: string
  confirm_all_users?: boolean
}

/** A refusal the form shows after "Ошибка:" (it reads `error`, other clients `detail`). */
const refuse = (text: string) => new HttpError(400, text, { error: text })

type DeliveryStatus = 'sent' | 'skipped' | 'failed'

interface Delivery {
  channel: Channel
  status: DeliveryStatus
  last_error: string | null
}

export function sendTest(app: App, callerId: number, request: TestSend) {
  const kind = KIND_BY_CODE.get(request.type_code)
  if (!kind || INACTIVE_KINDS.has(kind.code)) throw refuse(`Тип уведомления «${request.type_code}» не активен или не существует.`)
  if (request.audience === 'specific' && queryEntries(request.user_query ?? '').length === 0) throw refuse('Укажи юзеров: id или nickname через запятую.')
  if (request.audience === 'all' && request.confirm_all_users !== true) throw refuse('Рассылка всем активным юзерам требует подтверждения.')
  const recipients = recipientsOf(app, callerId, request.audience, request.user_query ?? '')
  if (recipients.length === 0) throw refuse('По запросу не нашлось ни одного юзера.')
  if (recipients.length > MAX_RECIPIENTS) {
    throw refuse(`Слишком много получателей для теста: ${recipients.length} (лимит ${MAX_RECIPIENTS}).`)
  }

  const channels = CHANNELS.filter((c) => request.channels.includes(c))
  const perChannel = Object.fromEntries(channels.map((c) => [c, { sent: 0, skipped: 0, failed: 0 }])) as Record<
    Channel,
    Record<DeliveryStatus, number>
  >
  const hub = app.notifications
  const message = { type_code: kind.code, title: request.title.trim(), body: request.body?.trim() ?? '', data: { test: true } }
  const details = recipients.map((user) => {
    const connected = connectedChannels(channelsOf(hub.inbox, user.id))
    let eventId: number | null = null
    let socketsReached = 0
    if (channels.includes('in_app')) {
      const { record, delivered } = hub.notify(user.id, message)
      eventId = record.id
      socketsReached = delivered
    } else if (channels.includes('push_desktop') && connected.push_desktop) {
      // Desktop installations take their notifications from the live socket; without an inbox
      // entry the frame is all they get.
      socketsReached = hub.sockets.send(user.id, { type: 'notification', id: null, is_read: false, ...message, type_title: kind.title })
    }
    const deliveries: Delivery[] = channels.map((channel) => {
      if (channel === 'in_app') return { channel, status: 'sent', last_error: null }
      if (!connected[channel]) return { channel, status: 'skipped', last_error: 'канал не подключён у юзера' }
      if (channel === 'push_desktop') {
        return socketsReached > 0 ? { channel, status: 'sent', last_error: null } : { channel, status: 'failed', last_error: 'приложение не в сети' }
      }
      return { channel, status: 'failed', last_error: 'канал недоступен на локальном сервисе' }
    })
    for (const d of deliveries) perChannel[d.channel][d.status]++
    return { user_id: user.id, event_id: eventId, deliveries }
  })
  const sentCount = details.reduce((n, d) => n + d.deliveries.filter((x) => x.status === 'sent').length, 0)
  return { users_processed: recipients.length, sent_count: sentCount, per_channel: perChannel, details }
}
