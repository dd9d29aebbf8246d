// The notification root: inbox, read marks and device registration.
import type { RouteModule } from '../app.js'
import { iso } from '../db/time.js'
import { notFound } from '../http/errors.js'
import { asObject, optionalString, queryInt, requiredString } from '../http/validate.js'
import { notificationRecord, type NotificationRow } from './records.js'

export const notificationRoutes: RouteModule = (router, app) => {
  const { db } = app

  router.get('/api/notifications/inbox/', (ctx) => {
    const page = queryInt(ctx.query, 'page', 1, 1_000_000)
    const pageSize = queryInt(ctx.query, 'page_size', 20, 100)
    const unreadOnly = ctx.query.get('unread') === '1' || ctx.query.get('unread') === 'true'
    const where = unreadOnly ? 'user_id = ? AND is_read = 0' : 'user_id = ?'
    const { count } = db.prepare(`SELECT COUNT(*) AS count FROM notifications WHERE ${where}`).get(ctx.user!.id) as {
      count: number
    }
    const rows = db
      .prepare(`SELECT * FROM notifications WHERE ${where} ORDER BY id DESC LIMIT ? OFFSET ?`)
      .all(ctx.user!.id, pageSize, (page - 1) * pageSize) as NotificationRow[]
    return { results: rows.map(notificationRecord), count, page, page_size: pageSize }
  })

  router.post('/api/notifications/inbox/{id}/read/', (ctx) => {
    const { changes } = db
      .prepare('UPDATE notifications SET is_read = 1 WHERE id = ? AND user_id = ?')
      .run(ctx.params.id, ctx.user!.id)
    if (changes === 0) throw notFound('Уведомление не найдено.')
    return { success: true }
  })

  router.post('/api/notifications/inbox/read-all/', (ctx) => {
    const { changes } = db.prepare('UPDATE notifications SET is_read = 1 WHERE user_id = ? AND is_read = 0').run(ctx.user!.id)
    return { success: true, updated: changes }
  })

  router.post('/api/notifications/devices/register/', async (ctx) => {
    const body = asObject(await ctx.json())
    const provider = requiredString(body, 'provider', { max: 32 })
    const token = requiredString(body, 'token', { max: 4096 })
    const platform = optionalString(body, 'platform', { max: 64 }) ?? ''
    const label = optionalString(body, 'device_label', { max: 128 }) ?? ''
    db.prepare(
      `INSERT INTO notification_devices (user_id, provider, token, platform, device_label, updated_at)
       VALUES (?, ?, ?, ?, ?, ?)
       ON CONFLICT (user_id, provider, token) DO UPDATE SET platform = excluded.platform,
         device_label = excluded.device_label, updated_at = excluded.updated_at`,
    ).run(ctx.user!.id, provider, token, platform, label, iso(app.config.now()))
    return { success: true }
  })

  router.post('/api/notifications/devices/unregister/', async (ctx) => {
    const body = asObject(await ctx.json())
    const provider = requiredString(body, 'provider', { max: 32 })
    const token = requiredString(body, 'token', { max: 4096 })
    const { changes } = db
      .prepare('DELETE FROM notification_devices WHERE user_id = ? AND provider = ? AND token = ?')
      .run(ctx.user!.id, provider, token)
    return { success: true, removed: changes }
  })
}
