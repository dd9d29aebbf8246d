// Case-insensitive "contains" that also folds Cyrillic: SQLite's LIKE folds ASCII letters only,
// so searches use GLOB with each cased letter written as a [xX] set. GLOB runs in SQLite's own
// code, several times faster over the achievement table than a lower-case function called back
// into JavaScript for every row.

export function containsGlob(text: string): string {
  let pattern = '*'
  for (const c of text) {
    const lower = c.toLowerCase()
    const upper = c.toUpperCase()
    if (lower !== upper && lower.length === 1 && upper.length === 1) pattern += `[${lower}${upper}]`
    else if (c === '*' || c === '?' || c === '[') pattern += `[${c}]`
    else pattern += c
  }
  return pattern + '*'
}
