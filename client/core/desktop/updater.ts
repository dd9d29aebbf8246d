// The shell's updater: the check and the download with installation.
import { Channel, invoke } from './bridge'

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' }

interface UpdateRecord {
  rid: number
  currentVersion: string
  version: string
  date?: string
  body?: string
  rawJson: Record<string, unknown>
}

/** A newer version the shell found; held by the shell until closed. */
export class Update {
  readonly rid: number
  readonly currentVersion: string
  readonly version: string
  readonly date?: string
  readonly body?: string
  readonly rawJson: Record<string, unknown>

  constructor(record: UpdateRecord) {
    this.rid = record.rid
    this.currentVersion = record.currentVersion
    this.version = record.version
    this.date = record.date
    this.body = record.body
    this.rawJson = record.rawJson
  }

  /** Downloads, verifies and installs; progress arrives through `onEvent`. */
  async downloadAndInstall(onEvent?: (event: DownloadEvent) => void): Promise<void> {
    const channel = new Channel<DownloadEvent>(onEvent)
    await invoke<null>('updater.downloadAndInstallUpdate', { rid: this.rid, onEvent: channel })
  }

  async close(): Promise<void> {
    await invoke<null>('resources.closeResource', { rid: this.rid })
  }
}

/** The newer version on offer, or null. */
export async function check(): Promise<Update | null> {
  const record = await invoke<UpdateRecord | null>('updater.checkUpdate', {})
  return record ? new Update(record) : null
}
