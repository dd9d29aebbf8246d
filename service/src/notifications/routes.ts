// The notification root: inbox, read marks, delivery settings and device registration.
import type { RoutePlugin } from '../app.js'
import { iso } from '../db/time.js'
import { HttpError, notFound } from '../http/errors.js'
import { exact, flag, id, object, optionalText, positiveInt, text } from '../http/schemas.js'
import { channelsOf, connectedChannels } from './channels.js'
import { CHANNELS, DIGEST_MODES } from './kinds.js'
import type { PreferenceChange } from './preferences.js'
import { notificationRecord } from './records.js'
import { routesAre } from '../access.js'

type DeviceBody = { provider: string; token: string; platform?: string | null; device_label?: string | null }

const device = { provider: text(32), token: text(4096) }
const preferenceChange = object(
  { code: exact(64), ...Object.fromEntries(CHANNELS.map((c) => [c, flag])), digest_mode: { type: 'string', enum: [...DIGEST_MODES] } },
  ['code'],
)
const changeList = { type: 'array', items: preferenceChange, maxItems: 100 }
const schemas = {
  inbox: { querystring: object({ page: positiveInt, page_size: positiveInt, unread: { type: 'string' } }) },
  read: { params: object({ id }, ['id']) },
  register: { body: object({ ...device, platform: optionalText(64), device_label: optionalText(128) }, ['provider', 'token']) },
  unregister: { body: object(device, ['provider', 'token']) },
  // The store sends { items: [...] }, the profile page the bare list.
  preferences: { body: { if: { type: 'array' }, then: changeList, else: object({ items: changeList }, ['items']) } },
}

const PREFERENCES_REFUSED = 'Не удалось обновить настройки уведомлений.'

export const notificationRoutes: RoutePlugin = async (api, { app }) => {
  routesAre(api, 'user')
  const { inbox } = app.notifications
  const { preferences } = app.notifications

  api.get<{ Querystring: { page?: number; page_size?: number; unread?: string } }>(
    '/api/notifications/inbox/',
    { schema: schemas.inbox },
    async (request) => {
      const page = Math.min(request.query.page ?? 1, 1_000_000)
      const pageSize = Math.min(request.query.page_size ?? 20, 100)
      const unreadOnly = request.query.unread === '1' || request.query.unread === 'true'
      const { count, rows } = inbox.page(request.user!.id, unreadOnly, pageSize, (page - 1) * pageSize)
      return { results: rows.map(notificationRecord), count, page, page_size: pageSize }
    },
  )

  api.post<{ Params: { id: number } }>('/api/notifications/inbox/:id(^\\d{1,15}$)/read/', { schema: schemas.read }, async (request) => {
    if (!inbox.read(request.user!.id, request.params.id)) throw notFound('Уведомление не найдено.')
    return { success: true }
  })

  api.post('/api/notifications/inbox/read-all/', async (request) => ({ success: true, updated: inbox.readAll(request.user!.id) }))

  api.post<{ Body: DeviceBody }>('/api/notifications/devices/register/', { schema: schemas.register }, async (request) => {
    const b = request.body
    inbox.register(
      request.user!.id,
      { provider: b.provider.trim(), token: b.token.trim(), platform: b.platform?.trim() ?? '', device_label: b.device_label?.trim() ?? '' },
      iso(app.config.now()),
    )
    return { success: true }
  })

  api.post<{ Body: DeviceBody }>('/api/notifications/devices/unregister/', { schema: schemas.unregister }, async (request) => ({
    success: true,
    removed: inbox.unregister(request.user!.id, request.body.provider.trim(), request.body.token.trim()),
  }))

  api.get('/api/notifications/settings/', async (request) => {
    const userId = request.user!.id
    return { channels: channelsOf(inbox, userId), preferences: preferences.list(userId) }
  })

  api.patch<{ Body: PreferenceChange[] | { items: PreferenceChange[] } }>(
    '/api/notifications/preferences/',
    { schema: schemas.preferences },
    async (request) => {
      const userId = request.user!.id
      const changes = Array.isArray(request.body) ? request.body : request.body.items
      const result = preferences.apply(userId, changes, connectedChannels(channelsOf(inbox, userId)))
      if ('errors' in result) throw new HttpError(400, PREFERENCES_REFUSED, { errors: result.errors })
      return result.records
    },
  )

  api.post('/api/notifications/preferences/reset/', async (request) => {
    preferences.reset(request.user!.id)
    return { success: true }
  })
}
