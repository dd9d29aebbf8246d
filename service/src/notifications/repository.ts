// The notification root's storage: the inbox, its read marks and the registered push devices.
import type { Database } from 'better-sqlite3'
import type { NotificationRow } from './records.js'

export interface Device {
  provider: string
  token: string
  platform: string
  device_label: string
}

export class NotificationRepository {
  private readonly insert
  private readonly byId
  private readonly countAll
  private readonly countUnread
  private readonly pageAll
  private readonly pageUnread
  private readonly markRead
  private readonly markAllRead
  private readonly saveDevice
  private readonly dropDevice
  private readonly devicesByProvider
  private readonly emailOf
  private readonly dropUnreadFrom

  constructor(db: Database) {
    this.insert = db.prepare(
      'INSERT INTO notifications (user_id, type_code, title, body, data, created_at) VALUES (?, ?, ?, ?, ?, ?)',
    )
    this.byId = db.prepare('SELECT * FROM notifications WHERE id = ?')
    this.countAll = db.prepare('SELECT COUNT(*) FROM notifications WHERE user_id = ?').pluck()
    this.countUnread = db.prepare('SELECT COUNT(*) FROM notifications WHERE user_id = ? AND is_read = 0').pluck()
    this.pageAll = db.prepare('SELECT * FROM notifications WHERE user_id = ? ORDER BY id DESC LIMIT ? OFFSET ?')
    this.pageUnread = db.prepare('SELECT * FROM notifications WHERE user_id = ? AND is_read = 0 ORDER BY id DESC LIMIT ? OFFSET ?')
    this.markRead = db.prepare('UPDATE notifications SET is_read = 1 WHERE id = ? AND user_id = ?')
    this.markAllRead = db.prepare('UPDATE notifications SET is_read = 1 WHERE user_id = ? AND is_read = 0')
    this.saveDevice = db.prepare(
      `INSERT INTO notification_devices (user_id, provider, token, platform, device_label, updated_at)
       VALUES (?, ?, ?, ?, ?, ?)
       ON CONFLICT (user_id, provider, token) DO UPDATE SET platform = excluded.platform,
         device_label = excluded.device_label, updated_at = excluded.updated_at`,
    )
    this.dropDevice = db.prepare('DELETE FROM notification_devices WHERE user_id = ? AND provider = ? AND token = ?')
    this.devicesByProvider = db.prepare('SELECT provider, COUNT(*) AS n FROM notification_devices WHERE user_id = ? GROUP BY provider')
    this.emailOf = db.prepare('SELECT email FROM users WHERE id = ?').pluck()
    this.dropUnreadFrom = db.prepare(
      "DELETE FROM notifications WHERE user_id = ? AND type_code = ? AND is_read = 0 AND json_extract(data, '$.from_user_id') = ?",
    )
  }

  create(userId: number, n: { type_code: string; title: string; body: string; data: string; created_at: string }): NotificationRow {
    const { lastInsertRowid } = this.insert.run(userId, n.type_code, n.title, n.body, n.data, n.created_at)
    return this.byId.get(lastInsertRowid) as NotificationRow
  }

  page(userId: number, unreadOnly: boolean, limit: number, offset: number): { count: number; rows: NotificationRow[] } {
    return {
      count: (unreadOnly ? this.countUnread : this.countAll).get(userId) as number,
      rows: (unreadOnly ? this.pageUnread : this.pageAll).all(userId, limit, offset) as NotificationRow[],
    }
  }

  /** Drops the user's unread notifications of one kind about one other user; answers how many. */
  dropUnread(userId: number, typeCode: string, fromUserId: number): number {
    return this.dropUnreadFrom.run(userId, typeCode, fromUserId).changes
  }

  read(userId: number, id: number): boolean {
    return this.markRead.run(id, userId).changes > 0
  }

  readAll(userId: number): number {
    return this.markAllRead.run(userId).changes
  }

  register(userId: number, d: Device, now: string): void {
    this.saveDevice.run(userId, d.provider, d.token, d.platform, d.device_label, now)
  }

  unregister(userId: number, provider: string, token: string): number {
    return this.dropDevice.run(userId, provider, token).changes
  }

  /** Registered devices of the user by provider ("web", "fcm", "websocket"). */
  deviceCounts(userId: number): Map<string, number> {
    return new Map((this.devicesByProvider.all(userId) as { provider: string; n: number }[]).map((r) => [r.provider, r.n]))
  }

  email(userId: number): string {
    return (this.emailOf.get(userId) as string | undefined) ?? ''
  }
}
