// Values kept while their version stays the same: for rows, a version that database triggers move
// on with every change; for files, their modification time. Bounded by the sum of the values'
// sizes: the least recently used go first, and the value just stored always stays.
export class VersionedCache<K, V> {
  private readonly entries = new Map<K, { version: number; value: V; size: number }>()
  private total = 0

  constructor(private readonly maxSize: number) {}

  get(key: K, version: number, make: () => { value: V; size: number }): V {
    const cached = this.peek(key, version)
    if (cached !== undefined) return cached
    const made = make()
    this.set(key, version, made.value, made.size)
    return made.value
  }

  /** The value kept for this version of the key, if any. */
  peek(key: K, version: number): V | undefined {
    const cached = this.entries.get(key)
    if (!cached || cached.version !== version) return undefined
    // Most recently used last, so the oldest is dropped first.
    this.entries.delete(key)
    this.entries.set(key, cached)
    return cached.value
  }

  set(key: K, version: number, value: V, size: number): void {
    this.drop(key)
    this.entries.set(key, { version, value, size })
    this.total += size
    for (const oldest of this.entries.keys()) {
      if (this.total <= this.maxSize || oldest === key) break
      this.drop(oldest)
    }
  }

  private drop(key: K): void {
    const entry = this.entries.get(key)
    if (!entry) return
    this.total -= entry.size
    this.entries.delete(key)
  }
}
