// Creating a notification stores it in the user's inbox and pushes it at once to every open
// notification socket of that user.
import type { Database } from 'better-sqlite3'
import { iso } from '../db/time.js'
import type { SocketRegistry } from '../sockets/registry.js'
import { notificationRecord, type NotificationRow } from './records.js'

export interface NewNotification {
  type_code?: string
  title: string
  body?: string
  data?: Record<string, unknown>
}

export class NotificationHub {
  constructor(
    private readonly db: Database,
    readonly sockets: SocketRegistry,
    private readonly now: () => number,
  ) {}

  create(userId: number, n: NewNotification) {
    const { lastInsertRowid } = this.db
      .prepare('INSERT INTO notifications (user_id, type_code, title, body, data, created_at) VALUES (?, ?, ?, ?, ?, ?)')
      .run(userId, n.type_code ?? 'system', n.title, n.body ?? '', JSON.stringify(n.data ?? {}), iso(this.now()))
    const row = this.db.prepare('SELECT * FROM notifications WHERE id = ?').get(lastInsertRowid) as NotificationRow
    const record = notificationRecord(row)
    const delivered = this.sockets.send(userId, { type: 'notification', ...record })
    return { record, delivered }
  }
}
