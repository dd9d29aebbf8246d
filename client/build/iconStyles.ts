// The icon font's stylesheet, cut down to the icons the client names.
//
// The package's sheet holds about two thousand rules and gives each icon its glyph through a
// custom property (`.fa-check { --fa: "\f00c" }`, read back by `.fa-solid::before { content:
// var(--fa) }`). Every icon element then declares a custom property of its own and resolves
// `var()`s, which the browser restyles the slow way: a screen of library cards with eight icons
// each spent a large part of every scrolled frame on it. Here each icon the client uses gets its
// glyph written straight into its `::before` rule, the sheet's `var(--fa-…, fallback)` settings are
// replaced by their fallbacks, and only the fonts the kept rules name remain.

/** Every `fa-…` class named anywhere in the given source texts. */
export function usedIconClasses(sources: Iterable<string>): Set<string> {
  const used = new Set<string>()
  for (const text of sources) for (const m of text.matchAll(/\bfa-[a-z0-9]+(?:-[a-z0-9]+)*/g)) used.add(m[0])
  return used
}

interface Block {
  prelude: string
  body: string
}

/** Splits CSS text into its top-level blocks (`prelude { body }`), keeping strings whole. */
function blocks(css: string): Block[] {
  const out: Block[] = []
  let depth = 0
  let start = 0
  let open = -1
  for (let i = 0; i < css.length; i++) {
    const c = css[i]
    if (c === '"' || c === "'") {
      i = css.indexOf(c, i + 1)
      if (i < 0) break
    } else if (c === '/' && css[i + 1] === '*') {
      const end = css.indexOf('*/', i + 2)
      if (depth === 0) start = end + 2
      i = end + 1
    } else if (c === '{') {
      if (depth++ === 0) open = i
    } else if (c === '}' && --depth === 0) {
      out.push({ prelude: css.slice(start, open).trim(), body: css.slice(open + 1, i) })
      start = i + 1
    }
  }
  return out
}

/** `var(--fa-…, fallback)` becomes its fallback; a declaration with a `var()` and no fallback is dropped. */
function withFallbacks(body: string): string {
  const declarations = splitDeclarations(body)
  const kept: string[] = []
  for (const d of declarations) {
    let text = d
    let ok = true
    for (let at = text.indexOf('var(--'); at >= 0; at = text.indexOf('var(--')) {
      let depth = 0
      let end = at + 3
      let comma = -1
      for (; end < text.length; end++) {
        if (text[end] === '(') depth++
        else if (text[end] === ')' && --depth === 0) break
        else if (text[end] === ',' && depth === 1 && comma < 0) comma = end
      }
      if (comma < 0) {
        ok = false
        break
      }
      text = text.slice(0, at) + text.slice(comma + 1, end).trim() + text.slice(end + 1)
    }
    if (ok) kept.push(text)
  }
  return kept.join(';')
}

function splitDeclarations(body: string): string[] {
  const out: string[] = []
  let depth = 0
  let from = 0
  for (let i = 0; i < body.length; i++) {
    const c = body[i]
    if (c === '"' || c === "'") i = body.indexOf(c, i + 1)
    else if (c === '(') depth++
    else if (c === ')') depth--
    else if (c === ';' && depth === 0) {
      out.push(body.slice(from, i).trim())
      from = i + 1
    }
  }
  out.push(body.slice(from).trim())
  return out.filter(Boolean)
}

const STYLE_CLASSES = new Set(['fa', 'fa-solid', 'fa-regular', 'fa-brands', 'fas', 'far', 'fab', 'fa-classic'])
const ICON_RULE = /^--fa:\s*(.+?)\s*;?\s*$/s

/** A selector stays when every class in it is one the client uses (or a style class). */
function keepSelector(selector: string, used: Set<string>): boolean {
  const classes = [...selector.matchAll(/\.([a-z0-9-]+)/g)].map((m) => m[1])
  if (classes.length === 0) return false
  return classes.every((c) => STYLE_CLASSES.has(c) || used.has(c))
}

function rules(list: Block[], used: Set<string>): string[] {
  const out: string[] = []
  for (const { prelude, body } of list) {
    if (prelude.startsWith('@')) continue
    const selectors = prelude.split(',').filter((s) => keepSelector(s.trim(), used))
    const declarations = withFallbacks(body)
    if (selectors.length && declarations) out.push(`${selectors.join(',')}{${declarations}}`)
  }
  return out
}

export interface IconStylesheet {
  css: string
  /** Web font files the sheet refers to, relative to its folder. */
  fonts: string[]
  /** The characters the kept icons are drawn with: all the fonts need to hold. */
  characters: string
  /** Names used in the sources that the package has no icon or rule for. */
  unknown: string[]
}

export function iconStylesheet(fullCss: string, used: Set<string>): IconStylesheet {
  const top = blocks(fullCss)
  const glyphs = new Map<string, string>()
  const others: Block[] = []
  for (const block of top) {
    const icon = !block.prelude.startsWith('@') && ICON_RULE.exec(block.body.trim())
    if (icon) for (const s of block.prelude.split(',')) glyphs.set(s.trim().replace(/^\./, ''), icon[1])
    else others.push(block)
  }

  const plain = rules(others, used)
  const animations = new Set([...plain.join('').matchAll(/animation-name:\s*([a-z0-9-]+)/g)].map((m) => m[1]))
  const css: string[] = []
  const families = new Set(['"Font Awesome 6 Free"', '"Font Awesome 6 Brands"'])
  for (const { prelude, body } of others) {
    if (prelude === '@font-face') {
      const family = /font-family:\s*([^;]+)/.exec(body)?.[1].trim()
      // The woff2 files alone: every browser the client runs in reads them.
      if (family && families.has(family)) css.push(`@font-face{${body.replace(/,\s*url\([^)]*\.ttf\)\s*format\("truetype"\)/, '')}}`)
    } else if (prelude.startsWith('@keyframes ') && animations.has(prelude.slice('@keyframes '.length).trim())) {
      css.push(`${prelude}{${body}}`)
    }
  }
  css.push(...plain)
  for (const { prelude, body } of others) {
    if (!prelude.startsWith('@media')) continue
    const inner = rules(blocks(body), used)
    if (inner.length) css.push(`${prelude}{${inner.join('')}}`)
  }

  const byGlyph = new Map<string, string[]>()
  const known = new Set(plain.flatMap((r) => [...r.matchAll(/\.([a-z0-9-]+)/g)].map((m) => m[1])))
  const unknown: string[] = []
  for (const name of [...used].sort()) {
    const glyph = glyphs.get(name)
    if (glyph) byGlyph.set(glyph, [...(byGlyph.get(glyph) ?? []), name])
    else if (!known.has(name)) unknown.push(name)
  }
  for (const [glyph, names] of byGlyph) css.push(`${names.map((n) => `.${n}::before`).join(',')}{content:${glyph}}`)

  const fonts = [...new Set([...css.join('').matchAll(/url\(\.\.\/webfonts\/([^)]+)\)/g)].map((m) => m[1]))]
  const characters = [...byGlyph.keys()].map((glyph) => String.fromCodePoint(parseInt(/\\([0-9a-f]+)/i.exec(glyph)?.[1] ?? '0', 16))).join('')
  return { css: css.join('\n') + '\n', fonts, characters, unknown }
}
