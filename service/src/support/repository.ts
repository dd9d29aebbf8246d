// The support desk's storage: tickets and their conversations, always read through their owner.
import type { Database } from 'better-sqlite3'

export interface TicketRow {
  id: number
  user_id: number
  subject: string
  category: string
  status: string
  project: string
  created_at: string
  updated_at: string
}

export interface NewTicket {
  category: string
  subject: string
  message: string
  project: string
}

export class SupportRepository {
  private readonly own
  private readonly messages
  private readonly message
  private readonly count
  private readonly page
  private readonly insertTicket
  private readonly insertMessage
  private readonly touch
  readonly open: (userId: number, ticket: NewTicket, now: string) => number

  constructor(db: Database) {
    this.own = db.prepare('SELECT * FROM tickets WHERE id = ? AND user_id = ?')
    this.messages = db.prepare('SELECT id, content, created_at, sender_type FROM ticket_messages WHERE ticket_id = ? ORDER BY id')
    this.message = db.prepare('SELECT id, content, created_at, sender_type FROM ticket_messages WHERE id = ?')
    this.count = db.prepare('SELECT COUNT(*) FROM tickets WHERE user_id = ?').pluck()
    this.page = db.prepare('SELECT * FROM tickets WHERE user_id = ? ORDER BY updated_at DESC, id DESC LIMIT ? OFFSET ?')
    this.insertTicket = db.prepare(
      'INSERT INTO tickets (user_id, category, subject, status, project, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
    )
    this.insertMessage = db.prepare('INSERT INTO ticket_messages (ticket_id, sender_type, content, created_at) VALUES (?, ?, ?, ?)')
    this.touch = db.prepare('UPDATE tickets SET updated_at = ? WHERE id = ?')
    this.open = db.transaction((userId: number, t: NewTicket, now: string) => {
      const { lastInsertRowid } = this.insertTicket.run(userId, t.category, t.subject, 'open', t.project, now, now)
      this.insertMessage.run(lastInsertRowid, 'user', t.message, now)
      return Number(lastInsertRowid)
    })
  }

  ownTicket(id: number, userId: number): TicketRow | undefined {
    return this.own.get(id, userId) as TicketRow | undefined
  }

  conversation(ticketId: number): unknown[] {
    return this.messages.all(ticketId)
  }

  list(userId: number, limit: number, offset: number): { total: number; rows: TicketRow[] } {
    return { total: this.count.get(userId) as number, rows: this.page.all(userId, limit, offset) as TicketRow[] }
  }

  answer(ticketId: number, content: string, now: string): unknown {
    const { lastInsertRowid } = this.insertMessage.run(ticketId, 'user', content, now)
    this.touch.run(now, ticketId)
    return this.message.get(lastInsertRowid)
  }
}
