// Large caches (a library of thousands of entries) live in IndexedDB, not in local storage: local
// storage holds about 5 MB for the whole origin, shared with the sign-in keys, and is read and
// written in one blocking call. IndexedDB keeps values as they are (no JSON text), but copying a
// value in or out still runs on the page's thread, so a list is kept in pieces that are written
// while the page is idle and read one task at a time.
//
// A saved list carries a stamp chosen by its owner (who it belongs to, when it was fetched); a read
// answers only a list saved under the stamp asked for, whole, so a half-written or another user's
// list is never taken for the one wanted.
import { createStore, del, delMany, get, keys, set, type UseStore } from 'idb-keyval'
import { busyWhile } from '../async/busy'
import { createLatest, type Latest, type LatestTicket } from '../async/latest'
import { nextTask, whenIdle } from './idle'

const DB_NAME = 'vantor-cache'
const STORE_NAME = 'lists'
export const DEFAULT_PIECE_SIZE = 1000

interface Manifest {
  stamp: string
  pieces: number
  count: number
}

interface Piece<T> {
  stamp: string
  items: T[]
}

let store: UseStore | null = null
// Opened on first use: a page that never touches a large cache never opens the database.
function db(): UseStore {
  store ??= createStore(DB_NAME, STORE_NAME)
  return store
}

const pieceKey = (key: string, index: number) => `${key}:${index}`
const isPieceOf = (key: string, stored: IDBValidKey) => typeof stored === 'string' && stored.startsWith(`${key}:`)

// A save or removal started later wins over one still under way for the same key.
const latestByKey = new Map<string, Latest>()
function startWork(key: string): LatestTicket {
  let latest = latestByKey.get(key)
  if (!latest) latestByKey.set(key, (latest = createLatest()))
  return latest.start()
}

// A cache that cannot be written (quota, a browser without IndexedDB) is reported once per key
// and page load, not on every save.
const reported = new Set<string>()
function reportOnce(what: 'save' | 'read', key: string, error: unknown) {
  if (reported.has(`${what}:${key}`)) return
  reported.add(`${what}:${key}`)
  console.warn(`Could not ${what} the cache "${key}" on this device; it is fetched from the service instead`, error)
}

export interface SaveListOptions {
  /** Items per stored piece: each piece is copied into the database in one task. */
  pieceSize?: number
}

/**
 * Saves `items` under `key` in pieces, each once the page is idle; the list becomes readable under
 * `stamp` when its last piece is stored. Resolves true when saved, false when it failed (reported
 * once in the log) or a later save or removal of the key took over.
 */
export async function saveList<T>(key: string, items: readonly T[], stamp: string, options: SaveListOptions = {}): Promise<boolean> {
  const work = startWork(key)
  const size = Math.max(1, options.pieceSize ?? DEFAULT_PIECE_SIZE)
  const pieces = Math.ceil(items.length / size)
  try {
    for (let index = 0; index < pieces; index++) {
      await whenIdle()
      if (!work.isCurrent()) return false
      await set(pieceKey(key, index), { stamp, items: items.slice(index * size, (index + 1) * size) } satisfies Piece<T>, db())
    }
    if (!work.isCurrent()) return false
    // Checked and queued in one go: a removal asked for after this point runs after this write.
    await set(key, { stamp, pieces, count: items.length } satisfies Manifest, db())
    // Pieces left over from a longer list saved before.
    const stale = (await keys(db())).filter((k) => isPieceOf(key, k) && Number(String(k).slice(key.length + 1)) >= pieces)
    if (stale.length && work.isCurrent()) await delMany(stale, db())
    return true
  } catch (error) {
    reportOnce('save', key, error)
    return false
  }
}

/** The list saved under `key` with exactly this stamp, or null (none, another stamp, unreadable). */
export function loadList<T>(key: string, stamp: string): Promise<T[] | null> {
  // The page waits for the list: work that can wait keeps out of the way meanwhile.
  return busyWhile(() => readList<T>(key, stamp))
}

async function readList<T>(key: string, stamp: string): Promise<T[] | null> {
  try {
    const manifest = (await get(key, db())) as Manifest | undefined
    if (!manifest || manifest.stamp !== stamp || !Number.isInteger(manifest.pieces)) return null
    const items: T[] = []
    for (let index = 0; index < manifest.pieces; index++) {
      // Each piece is turned back into objects in a task of its own.
      if (index > 0) await nextTask()
      const piece = (await get(pieceKey(key, index), db())) as Piece<T> | undefined
      if (!piece || piece.stamp !== stamp || !Array.isArray(piece.items)) return null
      for (const item of piece.items) items.push(item)
    }
    return items.length === manifest.count ? items : null
  } catch (error) {
    reportOnce('read', key, error)
    return null
  }
}

/** Forgets the list saved under `key` and stops a save of it still under way. */
export async function removeList(key: string): Promise<void> {
  const work = startWork(key)
  try {
    await del(key, db())
    const pieces = (await keys(db())).filter((k) => isPieceOf(key, k))
    // A save begun since then owns the pieces now; without its manifest nothing reads the rest.
    if (pieces.length && work.isCurrent()) await delMany(pieces, db())
  } catch {
    // Nothing can be read back from a database that cannot be opened either.
  }
}
