// Links found in user or service text. Only web addresses (http and https) become links: a
// "javascript:", "data:", "file:" or app-protocol address in a comment must stay words on the page.
// Outside links open in a new browsing context with no opener and no referrer; the desktop shell
// turns every such request into a page of the desktop's browser.

/** The address as a link target when it is an absolute http or https address, else null. */
export function webAddress(value: unknown): string | null {
  if (typeof value !== 'string') return null
  const text = value.trim()
  if (!/^https?:\/\//i.test(text)) return null
  try {
    const url = new URL(text)
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : null
  } catch {
    return null
  }
}

export function isWebAddress(value: unknown): value is string {
  return webAddress(value) !== null
}

/** The attributes every outside link carries. */
export const OUTSIDE_LINK = { target: '_blank', rel: 'noopener noreferrer' } as const

export type TextPart = { kind: 'text'; text: string } | { kind: 'link'; text: string; href: string }

// A run of non-space characters starting with a scheme; trailing punctuation of the sentence is
// not part of the address.
const CANDIDATE = /\b[a-z][a-z0-9+.-]*:\/\/[^\s<>"]+/gi
const TRAILING = /[.,;:!?)\]}»"']+$/

/** Splits a text into plain runs and web links, in order; nothing but http and https is linked. */
export function linkParts(text: string): TextPart[] {
  const parts: TextPart[] = []
  let rest = 0
  const pushText = (t: string) => {
    if (!t) return
    const last = parts[parts.length - 1]
    if (last?.kind === 'text') last.text += t
    else parts.push({ kind: 'text', text: t })
  }
  for (const match of text.matchAll(CANDIDATE)) {
    const raw = match[0].replace(TRAILING, '')
    const href = webAddress(raw)
    if (!href) continue
    pushText(text.slice(rest, match.index))
    parts.push({ kind: 'link', text: raw, href })
    rest = match.index! + raw.length
  }
  pushText(text.slice(rest))
  return parts
}
