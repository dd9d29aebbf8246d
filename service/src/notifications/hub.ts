// Creating a notification stores it in the user's inbox and pushes it at once to every open
// notification socket of that user.
import type { Database } from 'better-sqlite3'
import { iso } from '../db/time.js'
import type { SocketRegistry } from '../sockets/registry.js'
import { notificationRecord } from './records.js'
import { NotificationRepository } from './repository.js'

export interface NewNotification {
  type_code?: string
  title: string
  body?: string
  data?: Record<string, unknown>
}

export class NotificationHub {
  readonly inbox: NotificationRepository

  constructor(
    db: Database,
    readonly sockets: SocketRegistry,
    private readonly now: () => number,
  ) {
    this.inbox = new NotificationRepository(db)
  }

  /** Stores a notification in the user's inbox and pushes it to their open notification sockets. */
  notify(userId: number, n: NewNotification) {
    const row = this.inbox.create(userId, {
      type_code: n.type_code ?? 'system',
      title: n.title,
      body: n.body ?? '',
      data: JSON.stringify(n.data ?? {}),
      created_at: iso(this.now()),
    })
    const record = notificationRecord(row)
    const delivered = this.sockets.send(userId, { type: 'notification', ...record })
    return { record, delivered }
  }
}
