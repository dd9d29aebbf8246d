// The engine loads its locale tables the first time a formatter is built, a few megabytes that a
// page showing no number, date or plural never needs; formatters are therefore built when first used.

/** A getter that builds its value on the first call and returns the same value afterwards. */
export function onFirstUse<T>(build: () => T): () => T {
  let value: T | undefined
  return () => (value ??= build())
}
