// One service per data folder. A second one would replace the first's operator socket, after
// which `notify` and `revoke-tokens` reach the wrong process, and its --reset would pull the
// database from under the first. The lock is a file created exclusively, holding the owner's
// process id; a lock whose process is gone is stale and taken over.
import { readFileSync, rmSync, writeFileSync } from 'node:fs'
import path from 'node:path'

export const LOCK_FILE = 'service.lock'

export class DataFolderInUseError extends Error {}

function running(pid: number): boolean {
  try {
    process.kill(pid, 0)
    return true
  } catch (err) {
    return (err as NodeJS.ErrnoException).code === 'EPERM'
  }
}

/** Takes the data folder's lock; answers the function that releases it. */
export function lockDataFolder(dataDir: string): () => void {
  const file = path.join(dataDir, LOCK_FILE)
  for (let attempt = 0; attempt < 2; attempt++) {
    try {
      writeFileSync(file, `${process.pid}\n`, { flag: 'wx', mode: 0o600 })
      return () => rmSync(file, { force: true })
    } catch (err) {
      if ((err as NodeJS.ErrnoException).code !== 'EEXIST') throw err
    }
    let owner = NaN
    try {
      owner = Number.parseInt(readFileSync(file, 'utf8'), 10)
    } catch {
      // Removed meanwhile: try again.
    }
    if (Number.isInteger(owner) && running(owner)) {
      throw new DataFolderInUseError(`the data folder ${dataDir} is in use by another local service (process ${owner})`)
    }
    rmSync(file, { force: true })
  }
  throw new DataFolderInUseError(`the data folder ${dataDir} is in use by another local service`)
}
