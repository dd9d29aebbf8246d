// Creating a notification stores it in the user's inbox and pushes it at once to every open
// notification socket of that user.
import type { Database } from 'better-sqlite3'
import { iso } from '../db/time.js'
import type { SocketRegistry } from '../sockets/registry.js'
import { PreferenceRepository } from './preferences.js'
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
  readonly preferences: PreferenceRepository

  constructor(
    db: Database,
    readonly sockets: SocketRegistry,
    private readonly now: () => number,
  ) {
    this.inbox = new NotificationRepository(db)
    this.preferences = new PreferenceRepository(db)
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

  /**
   * A notification of something that happened to the user (a friend request, an unread message):
   * none at all when they switched its kind off in the Hub. Staff tests and the developer's command
   * line call `notify` and reach the inbox whatever the choice.
   */
  notifyIfWanted(userId: number, n: NewNotification) {
    if (!this.preferences.wantsInApp(userId, n.type_code ?? 'system')) return null
    return this.notify(userId, n)
  }
}
