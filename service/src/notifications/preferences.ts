// A user's delivery choices per kind of notification. Only choices that differ from a kind's
// defaults need a row, but a saved row holds the whole choice so that later changes of the
// defaults do not move what the user picked.
import type { Database } from 'better-sqlite3'
import { CHANNELS, KINDS, KIND_BY_CODE, type Channel, type DigestMode, type NotificationKind } from './kinds.js'

/** The kind as the user sees it, its channels as they chose them (or its defaults), and its digest. */
export type PreferenceRecord = Omit<NotificationKind, 'digest' | 'defaults'> & Record<Channel, boolean> & { digest_mode: DigestMode }

export type PreferenceChange = { code: string; digest_mode?: DigestMode } & Partial<Record<Channel, boolean>>

/** One refusal of a change, as the client lists them: kind, channel (or null for the kind) and why. */
export interface PreferenceError {
  code: string
  field: string | null
  detail: string
}

type PreferenceRow = { code: string; digest_mode: string } & Record<Channel, number>

function recordOf(kind: NotificationKind, row: PreferenceRow | undefined): PreferenceRecord {
  const { digest, defaults, ...shown } = kind
  const flags = Object.fromEntries(CHANNELS.map((c) => [c, row ? row[c] === 1 : defaults[c]])) as Record<Channel, boolean>
  return { ...shown, ...flags, digest_mode: digest && row ? (row.digest_mode as DigestMode) : 'instant' }
}

export class PreferenceRepository {
  private readonly rows
  private readonly upsert
  private readonly clear

  constructor(db: Database) {
    this.rows = db.prepare('SELECT * FROM notification_preferences WHERE user_id = ?')
    this.upsert = db.prepare(
      `INSERT INTO notification_preferences (user_id, code, in_app, push_pwa, push_android, push_desktop, email, telegram, digest_mode)
       VALUES (@user_id, @code, @in_app, @push_pwa, @push_android, @push_desktop, @email, @telegram, @digest_mode)
       ON CONFLICT (user_id, code) DO UPDATE SET in_app = excluded.in_app, push_pwa = excluded.push_pwa,
         push_android = excluded.push_android, push_desktop = excluded.push_desktop, email = excluded.email,
         telegram = excluded.telegram, digest_mode = excluded.digest_mode`,
    )
    this.clear = db.prepare('DELETE FROM notification_preferences WHERE user_id = ?')
  }

  list(userId: number): PreferenceRecord[] {
    const byCode = new Map((this.rows.all(userId) as PreferenceRow[]).map((r) => [r.code, r]))
    return KINDS.map((k) => recordOf(k, byCode.get(k.code)))
  }

  /** Whether the user gets a kind inside the Hub at all. */
  wantsInApp(userId: number, code: string): boolean {
    return this.list(userId).find((p) => p.code === code)?.in_app ?? true
  }

  /**
   * Applies the changes when every one of them is allowed, else none of them. Refused: an unknown
   * kind, switching off a channel the kind keeps on, switching on a channel that is not
   * connected, and a digest for a kind that has none.
   */
  apply(userId: number, changes: PreferenceChange[], connected: Record<Channel, boolean>): { errors: PreferenceError[] } | { records: PreferenceRecord[] } {
    const current = new Map(this.list(userId).map((p) => [p.code, p]))
    const errors: PreferenceError[] = []
    const next = new Map<string, PreferenceRecord>()
    for (const change of changes) {
      const kind = KIND_BY_CODE.get(change.code)
      const was = current.get(change.code)
      if (!kind || !was) {
        errors.push({ code: change.code, field: null, detail: 'Такого типа уведомлений нет' })
        continue
      }
      const record = { ...(next.get(kind.code) ?? was) }
      for (const channel of CHANNELS) {
        const wanted = change[channel]
        if (wanted === undefined || wanted === was[channel]) continue
        if (!wanted && !kind.allow_user_disable) errors.push({ code: kind.code, field: channel, detail: 'Этот канал нельзя отключить' })
        else if (wanted && !connected[channel]) errors.push({ code: kind.code, field: channel, detail: 'Канал не подключён' })
        else record[channel] = wanted
      }
      if (change.digest_mode !== undefined && change.digest_mode !== was.digest_mode) {
        if (!kind.digest) errors.push({ code: kind.code, field: 'digest_mode', detail: 'Для этого типа нет сводки' })
        else record.digest_mode = change.digest_mode
      }
      next.set(kind.code, record)
    }
    if (errors.length > 0) return { errors }
    for (const r of next.values()) {
      this.upsert.run({
        user_id: userId,
        code: r.code,
        ...Object.fromEntries(CHANNELS.map((c) => [c, r[c] ? 1 : 0])),
        digest_mode: r.digest_mode,
      })
    }
    return { records: this.list(userId) }
  }

  reset(userId: number): void {
    this.clear.run(userId)
  }
}
