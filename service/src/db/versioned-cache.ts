// Values made from rows and kept while the rows' version, which database triggers move on with
// every change, stays the same. Bounded by the sum of the values' sizes: the least recently used
// go first, and the value just asked for always stays.
export class VersionedCache<K, V> {
  private readonly entries = new Map<K, { version: number; value: V; size: number }>()
  private total = 0

  constructor(private readonly maxSize: number) {}

  get(key: K, version: number, make: () => { value: V; size: number }): V {
    const cached = this.entries.get(key)
    if (cached && cached.version === version) {
      // Most recently used last, so the oldest is dropped first.
      this.entries.delete(key)
      this.entries.set(key, cached)
      return cached.value
    }
    const made = make()
    this.drop(key)
    this.entries.set(key, { version, ...made })
    this.total += made.size
    for (const oldest of this.entries.keys()) {
      if (this.total <= this.maxSize || oldest === key) break
      this.drop(oldest)
    }
    return made.value
  }

  private drop(key: K): void {
    const entry = this.entries.get(key)
    if (!entry) return
    this.total -= entry.size
    this.entries.delete(key)
  }
}
